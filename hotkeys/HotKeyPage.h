#pragma once

#include "hotkeys/HotKeySlots.h"

#include <QObject>

#include <functional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hl {

class GlobalKeys;

namespace hotkeys {

class CaptionPanel;
class HotKeyEdit;

// The setup group of the three hot keys on the main window and what the keys do: start the
// screen saver, bring the window back, hide it.
class HotKeyPage : public QObject {
    Q_OBJECT
public:
    struct Window {
        // The main window: parent of the group, shown and hidden by the hot keys.
        QWidget* window = nullptr;
        std::function<void(QWidget*)> centerInClient;
        // Takes the window out of sight to where the user can bring it back from; told whether
        // the hot key that shows it reaches the program.
        std::function<void(bool showKeyWorks)> hide;
    };

    HotKeyPage(Window window, GlobalKeys& keys, const QString& settingsPath,
               QObject* parent = nullptr);

    // Start-up, in this order: the texts of Main.ini into the text holders; the holders' codes
    // into the capture fields (DataError for a text that is not a whole number); the three
    // slots applied; the date field set to today.
    void readSettings();
    void loadCodes();
    void applySlots();
    void setToday();
    // Shutdown: the registrations end.
    void withdraw();

    const HotKeySlots& hotKeySlots() const { return slots_; }

    QGroupBox* gbKeys = nullptr;
    CaptionPanel* PanelHotKeys = nullptr;
    QDateEdit* DatePicker1 = nullptr;
    HotKeyEdit* HotKey1 = nullptr;
    HotKeyEdit* HotKey2 = nullptr;
    HotKeyEdit* HotKey3 = nullptr;
    QPushButton* Changes1 = nullptr;
    QPushButton* Changes2 = nullptr;
    QPushButton* Changes3 = nullptr;
    QLineEdit* edHotKey1 = nullptr;
    QLineEdit* edHotKey2 = nullptr;
    QLineEdit* edHotKey3 = nullptr;
    // Says so when the desktop lets no keys, or only some, through to the program.
    QLabel* lbUnavailable = nullptr;
    // Below each slot's field: why its combination does not act, when it does not.
    QLabel* lbStatus1 = nullptr;
    QLabel* lbStatus2 = nullptr;
    QLabel* lbStatus3 = nullptr;

    // Starts the screen saver; replaced by tests.
    std::function<void()> screenSaver;

public slots:
    void Changes1Click();
    void Changes2Click();
    void Changes3Click();
    void WMHotKey(quint32 id);
    void HotKeysSetup1Click();
    void PanelHotKeysClose();
    // Shows the window again, from hidden or minimised, and brings it to the front.
    void showWindow();

private:
    HotKeyEdit* field(int slot) const;
    QLineEdit* holder(int slot) const;
    QLabel* statusLabel(int slot) const;
    void applySlot(int slot);
    void showStatus(int slot);

    Window window_;
    HotKeySlots slots_;
};

} // namespace hotkeys
} // namespace hl
