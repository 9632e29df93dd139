#pragma once

#include <QObject>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace hl {

class DataSet;
class DBNavigator;

// The lock over the personal data (the Diary and Privacy tabs): the password box shown over
// a locked tab, the box for a new password, and the password stored, as a salted hash, in the
// first record of the diary.
class PersonalLock : public QObject {
    Q_OBJECT
public:
    // The boxes are built hidden on window; diary is the table holding the password and
    // diaryNavigator its navigator.
    PersonalLock(QWidget* window, DataSet* diary, DBNavigator* diaryNavigator);

    // Hides sheet and asks for the password over the window, telling the initial password
    // while it is still the one stored, then moves the diary to its first page. A page being
    // edited that cannot be stored now stays in edit, kept for the next post; the user hears
    // of it once. False in that case.
    bool lock(QWidget* sheet);
    // Checks the password typed: true, with the box hidden, when it is right; else says so.
    bool unlock();
    // Takes the password box away, as when a tab without a lock is chosen.
    void dismiss();
    // Shows the box for a new password, empty.
    void askNewPassword();
    // Stores the new password typed twice, unless it is blank or the two differ.
    void changePassword();

    QGroupBox* Password = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* OKpassword = nullptr;
    QGroupBox* ChangePassword = nullptr;
    QLineEdit* txtChange1 = nullptr;
    QLineEdit* txtChange2 = nullptr;
    QPushButton* btnChange = nullptr;

signals:
    // OK in the password box, or Enter in its entry.
    void unlockRequested();
    // OK in the new-password box, or Enter in one of its entries.
    void changeRequested();

private:
    void buildPasswordBox();
    void buildChangeBox();
    bool isInitialPassword(const QString& stored);
    // Moves the diary to its first page, which stores the page being edited.
    bool moveToFirstPage();

    QWidget* window_;
    DataSet* diary_;
    DBNavigator* diaryNavigator_;
    // The stored value last checked against the initial password, and the answer.
    QString checkedStored_;
    bool initialKnown_ = false;
    bool initial_ = false;
    // A page that could not be stored was reported, and has not been stored since.
    bool unstoredReported_ = false;
};

} // namespace hl
