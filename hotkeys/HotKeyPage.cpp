/*
 * Builds the hot-key setup group on the main window and passes its actions to HotKeySlots. The
 * group holds the caption panel with the help text and a date field. Each slot also gets a capture
 * field, a Key button and a warning label, plus a hidden text holder on the window. A Key click
 * applies the field's code to its slot. The slots answer through signals that put the applied code
 * into the holder and the status into the label. WMHotKey maps a registration id to its slot and
 * runs that slot's action.
 */
#include "hotkeys/HotKeyPage.h"

#include "dbcontrols/UserAction.h"
#include "hotkeys/CaptionPanel.h"
#include "hotkeys/HotKeyEdit.h"
#include "platform/GlobalKeys.h"
#include "platform/ScreenSaver.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <array>

namespace hl::hotkeys {

namespace {

const QColor kBackground(0xE9, 0xF1, 0xFA);
const QColor kHelpColour(0x08, 0x37, 0x72);
const QColor kWarningColour(0x9C, 0x1C, 0x1C);
// The help text in the caption panel's markup: FONT sets a size in points, BR breaks the line.
const QString kHelp = QStringLiteral(
    "<FONT size=\"10\">Place cursor in edit box, then press a combination of keys, and click "
    "Key's.</FONT><BR><BR>1. Hotkey 1 = Screen saver <BR>2. Hotkey 2 = Bring back Hearthledger "
    "<BR>3. Hotkey 3 = Hide Hearthledger");
// Accessible names of the capture fields, indexed by slot less one.
const char* const kFieldNames[kSlotCount] = {"Hotkey 1 = Screen saver",
                                             "Hotkey 2 = Bring back Hearthledger",
                                             "Hotkey 3 = Hide Hearthledger"};

// Rich text reads a FONT size as one of seven steps; the panel's markup means points.
QString richText(QString markup) {
    // Static, so the pattern is built once however often the function runs.
    static const QRegularExpression fontSize(QStringLiteral("<FONT size=\"(\\d+)\">"),
                                             QRegularExpression::CaseInsensitiveOption);
    // For example, <FONT size="10"> becomes <span style="font-size:10pt">, with \1 carrying the
    // captured number.
    markup.replace(fontSize, QStringLiteral("<span style=\"font-size:\\1pt\">"));
    markup.replace(QStringLiteral("</FONT>"), QStringLiteral("</span>"), Qt::CaseInsensitive);
    return markup;
}

} // namespace

HotKeyPage::HotKeyPage(Window window, GlobalKeys& keys, const QString& settingsPath,
                       QObject* parent)
    : QObject(parent)
    , screenSaver(startScreenSaver)
    , window_(std::move(window))
    , slots_(keys, settingsPath) {
    gbKeys = new QGroupBox(window_.window);
    gbKeys->setObjectName(QStringLiteral("gbKeys"));
    gbKeys->setAccessibleName(QStringLiteral("Hot Keys Setup"));
    gbKeys->resize(289, 304);
    gbKeys->setAutoFillBackground(true);
    QPalette palette = gbKeys->palette();
    palette.setColor(QPalette::Window, kBackground);
    gbKeys->setPalette(palette);

    // The group is both the panel's parent and what its caption drags, so dragging the caption
    // moves the whole group.
    PanelHotKeys = new CaptionPanel(QStringLiteral("Hot Keys Setup"), gbKeys, gbKeys);
    PanelHotKeys->setObjectName(QStringLiteral("PanelHotKeys"));
    // The panel takes the top 149 pixels; the date field starts at the panel's height, directly
    // below it.
    PanelHotKeys->setGeometry(0, 0, gbKeys->width(), 149);
    QLabel* help = PanelHotKeys->body();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    help->setFont(font);
    QPalette helpPalette = help->palette();
    helpPalette.setColor(QPalette::WindowText, kHelpColour);
    help->setPalette(helpPalette);
    help->setText(richText(kHelp));

    DatePicker1 = new QDateEdit(gbKeys);
    DatePicker1->setObjectName(QStringLiteral("DatePicker1"));
    DatePicker1->setAccessibleName(QStringLiteral("Date"));
    DatePicker1->setCalendarPopup(true);
    DatePicker1->setGeometry(0, PanelHotKeys->height(), gbKeys->width(), 24);

    // Addresses of the public members, so the loop can store each slot's widgets in its named
    // member.
    HotKeyEdit** fields[kSlotCount] = {&HotKey1, &HotKey2, &HotKey3};
    QPushButton** buttons[kSlotCount] = {&Changes1, &Changes2, &Changes3};
    QLineEdit** holders[kSlotCount] = {&edHotKey1, &edHotKey2, &edHotKey3};
    QLabel** statuses[kSlotCount] = {&lbStatus1, &lbStatus2, &lbStatus3};
    QFont small = gbKeys->font();
    small.setPixelSize(10);
    // One member pointer per slot, so each button runs its own public click slot.
    void (HotKeyPage::*clicks[kSlotCount])() = {
        &HotKeyPage::Changes1Click, &HotKeyPage::Changes2Click, &HotKeyPage::Changes3Click};
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // Rows are 35 pixels apart from 190: slot 1 at 190, slot 2 at 225, slot 3 at 260.
        const int top = 190 + 35 * (slot - 1);
        auto* field = new HotKeyEdit(slotInfo(slot).defaultModifiers, gbKeys);
        field->setObjectName(QStringLiteral("HotKey%1").arg(slot));
        field->setAccessibleName(QLatin1String(kFieldNames[slot - 1]));
        field->setGeometry(20, top, 121, 19);
        *fields[slot - 1] = field;

        auto* button = new QPushButton(QStringLiteral("Key %1").arg(slot), gbKeys);
        button->setObjectName(QStringLiteral("Changes%1").arg(slot));
        button->setGeometry(175, top, 90, 22);
        const auto click = clicks[slot - 1];
        // click is captured by value, so each lambda keeps its own slot's member pointer after the
        // loop moves on.
        connect(button, &QPushButton::clicked, this,
                [this, click] { runUserAction([this, click] { (this->*click)(); }); });
        *buttons[slot - 1] = button;

        // The texts carried between Main.ini and the fields; never shown.
        auto* holder = new QLineEdit(QString::number(slotInfo(slot).defaultCode), window_.window);
        // The holder starts with the slot's default code as text and belongs to the main window
        // rather than the group.
        holder->setObjectName(QStringLiteral("edHotKey%1").arg(slot));
        holder->hide();
        *holders[slot - 1] = holder;

        // In the gap below the field and its button.
        auto* status = new QLabel(gbKeys);
        status->setObjectName(QStringLiteral("lbStatus%1").arg(slot));
        // At top+22 and 13 high, the label ends at top+35, exactly where the next row begins.
        status->setGeometry(20, top + 22, 261, 13);
        status->setFont(small);
        QPalette warning = status->palette();
        warning.setColor(QPalette::WindowText, kWarningColour);
        status->setPalette(warning);
        status->hide();
        *statuses[slot - 1] = status;
    }

    lbUnavailable = new QLabel(gbKeys);
    lbUnavailable->setObjectName(QStringLiteral("lbUnavailable"));
    // At 174, between the date field, which ends at 173, and the first row at 190.
    lbUnavailable->setGeometry(8, 174, 273, 15);
    lbUnavailable->setFont(small);
    if (keys.kind() == GlobalKeys::Kind::None)
        lbUnavailable->setText(QStringLiteral("This desktop passes no hot keys to programs."));
    else if (keys.kind() == GlobalKeys::Kind::XWayland)
        lbUnavailable->setText(QStringLiteral("Here the keys act only over X11 windows."));
    // Only the None and XWayland kinds get a text, so on any other kind the label stays hidden.
    lbUnavailable->setVisible(!lbUnavailable->text().isEmpty());

    gbKeys->hide();

    connect(PanelHotKeys, &CaptionPanel::closed, this, &HotKeyPage::PanelHotKeysClose);
    // Keeps the hidden holder's text equal to the code the slot last applied.
    connect(&slots_, &HotKeySlots::appliedCodeChanged, this,
            [this](int slot, const QString& text) { holder(slot)->setText(text); });
    connect(&slots_, &HotKeySlots::statusChanged, this, &HotKeyPage::showStatus);
}

HotKeyEdit* HotKeyPage::field(int slot) const {
    // at throws std::out_of_range for a slot outside 1 to 3.
    return std::array{HotKey1, HotKey2, HotKey3}.at(slot - 1);
}

QLineEdit* HotKeyPage::holder(int slot) const {
    return std::array{edHotKey1, edHotKey2, edHotKey3}.at(slot - 1);
}

QLabel* HotKeyPage::statusLabel(int slot) const {
    return std::array{lbStatus1, lbStatus2, lbStatus3}.at(slot - 1);
}

void HotKeyPage::showStatus(int slot) {
    // An empty text, as for an off or active slot, hides the label.
    const QString text = slots_.statusText(slot);
    statusLabel(slot)->setText(text);
    statusLabel(slot)->setVisible(!text.isEmpty());
    // A screen reader says it with the field.
    field(slot)->setAccessibleDescription(text);
}

void HotKeyPage::readSettings() {
    // This only fills the holders; loadCodes reads their texts afterwards, so this must run first.
    const QStringList texts = slots_.readSettings();
    for (int slot = 1; slot <= kSlotCount; ++slot)
        holder(slot)->setText(texts.at(slot - 1));
}

void HotKeyPage::loadCodes() {
    for (int slot = 1; slot <= kSlotCount; ++slot)
        field(slot)->setHotKey(slots_.load(slot, holder(slot)->text()));
}

void HotKeyPage::applySlots() {
    // Slots are applied in order with the fields' current codes; a DataError from writing the
    // settings stops the slots after it.
    Changes1Click();
    Changes2Click();
    Changes3Click();
}

void HotKeyPage::setToday() {
    DatePicker1->setDate(QDate::currentDate());
}

void HotKeyPage::withdraw() {
    slots_.withdraw();
}

void HotKeyPage::applySlot(int slot) {
    slots_.apply(slot, field(slot)->hotKey());
}

void HotKeyPage::Changes1Click() {
    applySlot(1);
}

void HotKeyPage::Changes2Click() {
    applySlot(2);
}

void HotKeyPage::Changes3Click() {
    applySlot(3);
}

void HotKeyPage::WMHotKey(quint32 id) {
    // An unknown id gives slot 0, which runs nothing.
    const int slot = slots_.slotForId(id);
    if (slot == 1 && screenSaver)
        screenSaver();
    if (slot == 2)
        showWindow();
    // The hide action is told whether slot 2's key, the one that brings the window back, reaches
    // the program.
    if (slot == 3)
        window_.hide(slots_.reachesProgram(2));
}

void HotKeyPage::showWindow() {
    QWidget* window = window_.window;
    // Clears only the minimised flag, so a maximised or full-screen state is kept.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    // The front goes to a dialog open over the window, where there is one.
    QWidget* front = QApplication::activeModalWidget();
    // A hidden or disabled modal widget cannot take the front, so the window takes it instead.
    if (!front || !front->isVisible() || !front->isEnabled())
        front = window;
    front->raise();
    front->activateWindow();
}

void HotKeyPage::HotKeysSetup1Click() {
    PanelHotKeys->show();
    gbKeys->show();
    gbKeys->raise();
    // centerInClient may be empty; without it the group keeps its last position.
    if (window_.centerInClient)
        window_.centerInClient(gbKeys);
}

void HotKeyPage::PanelHotKeysClose() {
    // The close button has already hidden the panel; this hides the group around it, and
    // HotKeysSetup1Click shows both again.
    gbKeys->hide();
}

} // namespace hl::hotkeys
