/*
 * Tests the data-aware edit, memo, combo box, check box, image and navigator controls over a
 * TableFixture's data set and data source. addControlCases defines one table of rows that several
 * tests reuse. ControlCase reads the current row through QTest::qData, seeds the table and builds
 * the control, so it only works inside a test whose _data function called addControlCases. The
 * helpers shown, type, setFromOutside and isReadOnly hide how each control kind differs. As a
 * result one test body runs unchanged for the edit, memo, combo and check box rows.
 */
#include "dbcontrols/DBCheckBox.h"
#include "dbcontrols/DBComboBox.h"
#include "dbcontrols/DBEdit.h"
#include "dbcontrols/DBImage.h"
#include "dbcontrols/DBMemo.h"
#include "dbcontrols/DBNavigator.h"
#include "store/DataError.h"
#include "tests/dbcontrols/Fixture.h"

#include <QAccessible>
#include <QBuffer>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace hl;
using hl::test::TableFixture;

namespace {

enum class Kind { Edit, Memo, Combo, Check };

// The caller owns the returned widget. The combo box gets a fixed pick list, and the check box is
// given the field name for both of its text arguments.
QWidget* makeControl(Kind kind, DataSource* source, const QString& field) {
    switch (kind) {
    case Kind::Edit:
        return new DBEdit(source, field);
    case Kind::Memo:
        return new DBMemo(source, field);
    case Kind::Combo: {
        auto* combo = new DBComboBox(source, field);
        combo->addItems({"Mr.", "Mrs.", "Ms.", "Dr.", "Capt"});
        return combo;
    }
    case Kind::Check:
        return new DBCheckBox(source, field, field);
    }
    return nullptr;
}

// What the user sees in the control, as the column's text.
QString shown(QWidget* control) {
    // A check box is rendered as "True" or "False" so it compares with the field's text. A widget
    // of any other kind gives an empty string.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        return memo->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    if (auto* check = qobject_cast<QCheckBox*>(control))
        return check->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    return QString();
}

// Replaces the control's value the way a user does; a check box is clicked instead.
void type(QWidget* control, const QString& text) {
    // The check box ignores the text: it is clicked near its left edge at mid-height. That is why
    // the check box row types an empty string.
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
        return;
    }
    QWidget* target = control;
    if (auto* combo = qobject_cast<QComboBox*>(control))
        target = combo->lineEdit();
    // Ctrl+A selects everything, so the typed text replaces the old value. Lines are joined with
    // Return, so "first\nsecond" is typed as "first", Return, "second".
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClicks(target, lines[i]);
    }
}

// Changes the control's value the way an assistive tool does through the accessibility
// interface (AT-SPI's EditableText and Action): no key is pressed.
void setFromOutside(QWidget* control, const QString& text) {
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
        // The toggle goes through the accessibility action interface, with no mouse or key event.
        QAccessible::queryAccessibleInterface(check)->actionInterface()->doAction(
            QAccessibleActionInterface::toggleAction());
        return;
    }
    QWidget* target = control;
    if (auto* combo = qobject_cast<QComboBox*>(control))
        target = combo->lineEdit();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(target);
    QVERIFY(face && face->editableTextInterface() && face->textInterface());
    // Replacing from 0 to characterCount swaps out the whole text in one call.
    face->editableTextInterface()->replaceText(0, face->textInterface()->characterCount(), text);
}

bool isReadOnly(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->isReadOnly();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        return memo->isReadOnly();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit()->isReadOnly();
    // A check box reports false here because it has no read-only look; refusedPickIsPutBack covers
    // it instead.
    return false;
}

void addControlCases() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("edit") << "People"
                          << "First Name" << Kind::Edit << QStringList{"Ann", "Bob"} << "Anna"
                          << "Anna";
    QTest::newRow("edit, date") << "People"
                                << "Birthdate" << Kind::Edit
                                << QStringList{"1990-05-17", "1985-01-02"} << "1991-06-18"
                                << "1991-06-18";
    // The amount column stores two decimals, so typing 99.9 is expected back as 99.90.
    QTest::newRow("edit, amount") << "Household Inventory"
                                  << "Purchase Price" << Kind::Edit << QStringList{"12.50", "3"}
                                  << "99.9"
                                  << "99.90";
    QTest::newRow("memo") << "People"
                          << "Notes" << Kind::Memo << QStringList{"line one", "other notes"}
                          << "first\nsecond"
                          << "first\nsecond";
    QTest::newRow("combo, typed") << "People"
                                  << "Title" << Kind::Combo << QStringList{"Mr.", "Ms."} << "Prof"
                                  << "Prof";
    // Clicking the first record's unchecked box is expected to store True.
    QTest::newRow("check box") << "Household Inventory"
                               << "Insured" << Kind::Check << QStringList{"False", "True"} << ""
                               << "True";
}

} // namespace

// Registering Kind as a metatype is what lets it be used as a QTest data column.
Q_DECLARE_METATYPE(Kind)

namespace {

// Works like QFETCH but returns the value, so it can be used in member initialisers.
template <typename T> T fetched(const char* column) {
    return *static_cast<T*>(QTest::qData(column, qMetaTypeId<T>()));
}

// The current row of addControlCases(): its table seeded with the row's records and the
// control bound to the row's field.
struct ControlCase {
    // The table is seeded before the control exists, so the control is bound to an open data set
    // that stands on the first record.
    ControlCase() {
        f.seed(field, records);
        control.reset(makeControl(kind, &f.source, field));
    }

    // Members initialise in declaration order: f is built after the row's values it needs. control
    // comes last, so it is destroyed first, before the fixture's data source.
    QString field = fetched<QString>("field");
    Kind kind = fetched<Kind>("kind");
    QStringList records = fetched<QStringList>("records");
    QString typed = fetched<QString>("typed");
    QString stored = fetched<QString>("stored");
    TableFixture f{fetched<QString>("table")};
    std::unique_ptr<QWidget> control;
};

} // namespace

class TestBoundControls : public QObject {
    Q_OBJECT
private slots:
    void typePostReopen_data() { addControlCases(); }
    void typePostReopen() {
        ControlCase c;
        // Binds to all seven members by reference, in declaration order.
        auto& [field, kind, records, typed, stored, f, control] = c;
        QCOMPARE(shown(control.get()), f.dataSet.fieldByName(field).asString());

        type(control.get(), typed);
        QCOMPARE(f.dataSet.state(), DataSet::State::Edit);
        // Typing starts an edit but writes nothing to storage until post.
        QCOMPARE(f.stored(field, 0), records[0]);

        f.dataSet.post();
        QCOMPARE(f.dataSet.state(), DataSet::State::Browse);
        QCOMPARE(f.stored(field, 0), stored);
        f.dataSet.close();
        // A closed data set leaves the control empty, and a check box unchecked.
        QCOMPARE(shown(control.get()), kind == Kind::Check ? "False" : "");
        f.dataSet.open();
        QCOMPARE(shown(control.get()), stored);
    }

    void movingShowsTheOtherRecord_data() { addControlCases(); }
    void movingShowsTheOtherRecord() {
        ControlCase c;
        auto& [field, kind, records, typed, stored, f, control] = c;
        // Reads the second record's text and then returns to the first, so typing below lands on
        // record 0.
        const QString second = [&] {
            f.dataSet.next();
            const QString text = f.dataSet.fieldByName(field).asString();
            f.dataSet.first();
            return text;
        }();

        type(control.get(), typed);
        // Moving to the next record posts the typed change on its own, without an explicit post.
        f.dataSet.next();
        // Leaving the record posted what was typed; the control shows the next record.
        QCOMPARE(f.stored(field, 0), stored);
        QCOMPARE(shown(control.get()), second);
        f.dataSet.prior();
        QCOMPARE(shown(control.get()), stored);
    }

    void assistiveToolEdits_data() { addControlCases(); }
    void assistiveToolEdits() {
        ControlCase c;
        auto& [field, kind, records, typed, stored, f, control] = c;

        // A change that arrives through accessibility must start an edit exactly as typing does.
        setFromOutside(control.get(), typed);
        QCOMPARE(f.dataSet.state(), DataSet::State::Edit);
        f.dataSet.post();
        QCOMPARE(f.stored(field, 0), stored);
        QCOMPARE(shown(control.get()), stored);
    }

    // Filling the pick list is no change of the value: the box keeps showing the record's.
    void pickListKeepsTheValue() {
        TableFixture f;
        f.seed(QStringLiteral("Title"), {QStringLiteral("Ms.")});
        DBComboBox title(&f.source, QStringLiteral("Title"));
        // Filling the list after binding must leave both the shown value and the Browse state
        // alone. Only setEditText starts an edit.
        title.addItems({"Mr.", "Mrs.", "Ms."});
        QCOMPARE(title.currentText(), QStringLiteral("Ms."));
        QCOMPARE(f.dataSet.state(), DataSet::State::Browse);
        title.setEditText(QStringLiteral("Dr."));
        QCOMPARE(f.dataSet.state(), DataSet::State::Edit);
        f.dataSet.post();
        QCOMPARE(f.stored(QStringLiteral("Title"), 0), QStringLiteral("Dr."));
    }

    // A new record left as it came is not stored, whichever way the user leaves it.
    void untouchedNewRecordIsDropped() {
        TableFixture f;
        f.seed(QStringLiteral("First Name"), {QStringLiteral("Ann")});
        DBEdit first(&f.source, QStringLiteral("First Name"));
        DBNavigator navigator(&f.source);
        // Insert followed by Refresh with nothing typed drops the blank record silently. The count
        // stays 1, the first record shows again, and no error prompt appears.
        QTest::mouseClick(navigator.button(DBNavigator::Button::Insert), Qt::LeftButton);
        QCOMPARE(f.dataSet.state(), DataSet::State::Insert);
        QTest::mouseClick(navigator.button(DBNavigator::Button::Refresh), Qt::LeftButton);
        QCOMPARE(f.dataSet.recordCount(), 1);
        QCOMPARE(first.text(), QStringLiteral("Ann"));
        QVERIFY(f.prompts->texts(QStringLiteral("error")).isEmpty());
    }

    void cancelRestores_data() { addControlCases(); }
    void cancelRestores() {
        ControlCase c;
        auto& [field, kind, records, typed, stored, f, control] = c;
        const QString before = shown(control.get());

        type(control.get(), typed);
        QVERIFY(shown(control.get()) != before);
        // Cancel puts back the shown value and the Browse state. A later edit and post then store
        // the original value, not the abandoned one.
        f.dataSet.cancel();

        QCOMPARE(shown(control.get()), before);
        QCOMPARE(f.dataSet.state(), DataSet::State::Browse);
        QCOMPARE(f.stored(field, 0), records[0]);
        // A later post writes nothing of the abandoned change.
        f.dataSet.edit();
        f.dataSet.post();
        QCOMPARE(f.stored(field, 0), records[0]);
    }

    // A concealed source's controls show nothing and take nothing, while the record keeps
    // what was typed and still posts it.
    void concealedShowsNothing_data() { addControlCases(); }
    void concealedShowsNothing() {
        ControlCase c;
        auto& [field, kind, records, typed, stored, f, control] = c;
        const QString empty = kind == Kind::Check ? "False" : "";

        type(control.get(), typed);
        // Concealment hides the value even while an edit is pending. The typed change still posts
        // when the record moves on.
        f.source.setConcealed(true);
        QCOMPARE(shown(control.get()), empty);
        // Any of the three counts as not taking input: a read-only look, a disabled control, or a
        // check box, which has no read-only look.
        QVERIFY(isReadOnly(control.get()) || !control->isEnabled() || kind == Kind::Check);
        f.dataSet.next();
        QCOMPARE(shown(control.get()), empty);
        QCOMPARE(f.stored(field, 0), stored);

        f.source.setConcealed(false);
        // After unconcealing, the control shows the current record, which is the second one
        // because of the move above.
        QCOMPARE(shown(control.get()), f.dataSet.fieldByName(field).asString());
        f.dataSet.prior();
        QCOMPARE(shown(control.get()), stored);
    }

    // Typing into an empty table starts a new record and keeps every character typed.
    void typingIntoEmptyTable() {
        TableFixture f;
        f.dataSet.open();
        DBEdit first(&f.source, QStringLiteral("First Name"));
        DBEdit last(&f.source, QStringLiteral("Last Name"));
        // The first key pressed in an empty table starts an insert, and no character is lost: all
        // of "Ann" is kept. Both edits fill the same new record, so one post stores a single
        // record.
        QTest::keyClicks(&first, QStringLiteral("Ann"));
        QCOMPARE(f.dataSet.state(), DataSet::State::Insert);
        QCOMPARE(first.text(), QStringLiteral("Ann"));
        QTest::keyClicks(&last, QStringLiteral("Lee"));
        f.dataSet.post();
        QCOMPARE(f.dataSet.recordCount(), 1);
        QCOMPARE(f.stored(QStringLiteral("First Name"), 0), QStringLiteral("Ann"));
        QCOMPARE(f.stored(QStringLiteral("Last Name"), 0), QStringLiteral("Lee"));
    }

    void whenEditable_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("autoEdit");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("text, browse") << "First Name" << true << "browse" << false;
        // An auto-increment key is read-only even while editing. Without auto edit a field is
        // read-only in Browse and becomes editable only after edit. A closed data set or a
        // disabled source makes every control read-only.
        QTest::newRow("auto-increment key") << "People ID" << true << "browse" << true;
        QTest::newRow("auto-increment key, editing") << "People ID" << true << "edit" << true;
        QTest::newRow("no auto edit, browse") << "First Name" << false << "browse" << true;
        QTest::newRow("no auto edit, editing") << "First Name" << false << "edit" << false;
        QTest::newRow("data set closed") << "First Name" << true << "closed" << true;
        QTest::newRow("source disabled") << "First Name" << true << "disabled" << true;
    }

    void whenEditable() {
        QFETCH(QString, field);
        QFETCH(bool, autoEdit);
        QFETCH(QString, situation);
        QFETCH(bool, readOnly);
        TableFixture f;
        f.seed(QStringLiteral("First Name"), {QStringLiteral("Ann")});
        f.source.setAutoEdit(autoEdit);
        const QList<Kind> kinds{Kind::Edit, Kind::Memo, Kind::Combo};
        std::vector<std::unique_ptr<QWidget>> controls;
        for (Kind kind : kinds)
            controls.emplace_back(makeControl(kind, &f.source, field));
        if (situation == "edit")
            f.dataSet.edit();
        else if (situation == "closed")
            f.dataSet.close();
        else if (situation == "disabled")
            f.source.setEnabled(false);

        for (const auto& control : controls) {
            QCOMPARE(isReadOnly(control.get()), readOnly);
            // In Browse or Edit, a read-only control must also refuse a typed "x": the display
            // stays the same and the record is not modified.
            if (readOnly && situation != "closed" && situation != "disabled") {
                const QString before = shown(control.get());
                type(control.get(), QStringLiteral("x"));
                QCOMPARE(shown(control.get()), before);
                QCOMPARE(f.dataSet.isModified(), false);
            }
        }
    }

    // A check box and a picked list item cannot show a read-only look; a refused change is
    // put back.
    void refusedPickIsPutBack() {
        TableFixture f(QStringLiteral("Household Inventory"));
        f.seed(QStringLiteral("Insured"), {QStringLiteral("False")});
        f.source.setAutoEdit(false);
        DBCheckBox insured(&f.source, QStringLiteral("Insured"), QStringLiteral("Insured"));
        // With auto edit off, a click on the box must leave it unchecked and the data set in
        // Browse.
        QTest::mouseClick(&insured, Qt::LeftButton, {}, QPoint(6, insured.height() / 2));
        QVERIFY(!insured.isChecked());
        QCOMPARE(f.dataSet.state(), DataSet::State::Browse);

        TableFixture people;
        people.seed(QStringLiteral("Title"), {QStringLiteral("Mr.")});
        people.source.setAutoEdit(false);
        DBComboBox title(&people.source, QStringLiteral("Title"));
        title.addItems({"Mr.", "Mrs.", "Dr."});
        // setCurrentIndex followed by emitting activated imitates the user picking "Dr.". The
        // refused pick must be put back to "Mr.".
        title.setCurrentIndex(2);
        emit title.activated(2);
        QCOMPARE(title.currentText(), QStringLiteral("Mr."));
        QCOMPARE(people.dataSet.state(), DataSet::State::Browse);
    }

    void accessibleNames() {
        TableFixture f(QStringLiteral("Household Inventory"));
        f.dataSet.open();
        DBEdit model(&f.source, QStringLiteral("Mode lNumber"));
        DBEdit item(&f.source, QStringLiteral("Item Name"));
        DBMemo description(&f.source, QStringLiteral("Description"));
        DBCheckBox insured(&f.source, QStringLiteral("Insured"), QStringLiteral("Insured"));
        DBImage photo(&f.source, QStringLiteral("Photograph"));
        // The accessible name defaults to the field name, even an odd one. setCaption overrides
        // it, and the caption survives a close and reopen. A changed display label does not alter
        // the name: it stays "Item Name".
        QCOMPARE(model.accessibleName(), QStringLiteral("Mode lNumber"));
        model.setCaption(QStringLiteral("Model Number"));
        QCOMPARE(model.accessibleName(), QStringLiteral("Model Number"));
        f.dataSet.fieldByName(QStringLiteral("Item Name")).setDisplayLabel(QStringLiteral("Item"));
        f.dataSet.close();
        f.dataSet.open();
        QCOMPARE(item.accessibleName(), QStringLiteral("Item Name"));
        QCOMPARE(model.accessibleName(), QStringLiteral("Model Number"));
        QCOMPARE(description.accessibleName(), QStringLiteral("Description"));
        QCOMPARE(insured.accessibleName(), QStringLiteral("Insured"));
        QCOMPARE(photo.accessibleName(), QStringLiteral("Photograph"));
    }

    // The data layer refuses a value on post: the record stays in edit with what was typed,
    // the error reaches the error box, nothing is written, and a corrected value posts.
    void refusedPost_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("good");
        QTest::newRow("date") << "People"
                              << "Birthdate" << Kind::Edit << "31.31.2020"
                              << "2020-12-31";
        // "Doctor" is too long for the Title column, while "Dr." fits.
        QTest::newRow("text too long") << "People"
                                       << "Title" << Kind::Combo << "Doctor"
                                       << "Dr.";
        QTest::newRow("number") << "Privacy"
                                << "Shares Owned" << Kind::Edit << "many"
                                << "12.5";
        QTest::newRow("amount") << "Household Inventory"
                                << "Purchase Price" << Kind::Edit << "1,2,3"
                                << "123.00";
    }

    void refusedPost() {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(Kind, kind);
        QFETCH(QString, bad);
        QFETCH(QString, good);
        TableFixture f(table);
        // An empty string seeds one blank record through a direct insert, so the stored value
        // starts empty.
        f.seed(field, {QString()});
        std::unique_ptr<QWidget> control(makeControl(kind, &f.source, field));
        DBNavigator navigator(&f.source);

        type(control.get(), bad);
        QTest::mouseClick(navigator.button(DBNavigator::Button::Post), Qt::LeftButton);

        const QStringList errors = f.prompts->texts(QStringLiteral("error"));
        // Exactly one error prompt must name the field. The record stays in Edit with the bad text
        // still shown, and nothing is stored.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(field), qPrintable(errors.first()));
        QCOMPARE(f.dataSet.state(), DataSet::State::Edit);
        QCOMPARE(shown(control.get()), bad);
        QCOMPARE(f.stored(field, 0), QString());

        type(control.get(), good);
        QTest::mouseClick(navigator.button(DBNavigator::Button::Post), Qt::LeftButton);
        // The error count is still 1, so the corrected post raises no new error.
        QCOMPARE(f.prompts->texts(QStringLiteral("error")).size(), 1);
        QCOMPARE(f.dataSet.state(), DataSet::State::Browse);
        QCOMPARE(f.stored(field, 0), good);
    }

    void pictureStoredAsBmp_data() {
        QTest::addColumn<QSize>("boxSize");
        QTest::newRow("larger box") << QSize(120, 90);
        QTest::newRow("smaller box, cropped") << QSize(30, 20);
    }

    void pictureStoredAsBmp() {
        QFETCH(QSize, boxSize);
        TableFixture f;
        f.seed(QStringLiteral("First Name"), {QStringLiteral("Ann"), QStringLiteral("Bob")});
        // Distinct corner pixels, blue at 0, 0 and green at 39, 29 on red, expose any offset or
        // flip of the 40 x 30 picture.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.setPixel(0, 0, qRgb(0, 0, 255));
        picture.setPixel(39, 29, qRgb(0, 255, 0));

        {
            DBImage box(&f.source, QStringLiteral("Photograph"));
            box.setPicture(picture);
            QCOMPARE(f.dataSet.state(), DataSet::State::Edit);
            f.dataSet.post();
        }
        f.dataSet.close();
        f.dataSet.open();
        const QByteArray bytes = f.dataSet.fieldByName(QStringLiteral("Photograph")).readBlob();
        // "BM" is the BMP file signature.
        QVERIFY(bytes.startsWith("BM"));

        DBImage box(&f.source, QStringLiteral("Photograph"));
        box.setFrameShape(QFrame::NoFrame);
        box.resize(boxSize);
        QCOMPARE(box.picture().convertToFormat(QImage::Format_RGB32), picture);
        const QImage drawn = box.grab().toImage();
        // Centred and unscaled: the picture's pixels land one for one around the centre.
        const QPoint origin((boxSize.width() - 40) / 2, (boxSize.height() - 30) / 2);
        for (const QPoint p : {QPoint(0, 0), QPoint(39, 29), QPoint(20, 15)}) {
            const QPoint at = origin + p;
            if (QRect(QPoint(), boxSize).contains(at))
                QCOMPARE(drawn.pixel(at), picture.pixel(p));
        }
        // Only when the box is wider than the picture: the pixel just beyond the top-left corner
        // must not be blue, which shows the picture is not stretched.
        if (boxSize.width() > 40)
            QVERIFY(drawn.pixel(origin - QPoint(1, 1)) != picture.pixel(0, 0));

        // The second record has no picture, and moving back brings the first one's picture again.
        f.dataSet.next();
        QVERIFY(box.picture().isNull());
        f.dataSet.prior();
        QVERIFY(!box.picture().isNull());
    }

    void pictureOfAnyFormatIsShown() {
        TableFixture f;
        f.seed(QStringLiteral("First Name"), {QStringLiteral("Ann")});
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // PNG bytes stored straight into the field are shown. Posting a change to another field
        // leaves those bytes exactly as they were.
        f.dataSet.fieldByName(QStringLiteral("Photograph")).loadFromBytes(png);
        f.dataSet.post();

        DBImage box(&f.source, QStringLiteral("Photograph"));
        QCOMPARE(box.picture().convertToFormat(QImage::Format_RGB32), picture);
        // Posting without a new picture leaves the stored bytes as they were.
        f.dataSet.edit();
        f.dataSet.fieldByName(QStringLiteral("First Name")).setAsString(QStringLiteral("Anne"));
        f.dataSet.post();
        QCOMPARE(f.dataSet.fieldByName(QStringLiteral("Photograph")).readBlob(), png);
    }

    void pictureNeedsAnOpenRecord() {
        TableFixture f;
        DBImage box(&f.source, QStringLiteral("Photograph"));
        // With the data set never opened, setPicture throws DataError and the box keeps no
        // picture.
        QVERIFY_THROWS_EXCEPTION(DataError, box.setPicture(QImage(4, 4, QImage::Format_RGB32)));
        QVERIFY(box.picture().isNull());
    }
};

QTEST_MAIN(TestBoundControls)
#include "tst_boundcontrols.moc"
