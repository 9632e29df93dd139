/*
 * Keeps the Diary and Privacy tabs behind a password, stored as a salted hash in the first record
 * of the diary table. Both boxes are built hidden when the object is constructed. Their buttons
 * and Enter keys only emit signals, and the owning window then calls unlock or changePassword.
 * lock and unlock move the diary to its first page, which stores a page being edited. A cache
 * avoids rehashing when checking for the initial password. A flag makes a failure to store a page
 * get reported once per run of failures.
 */
#include "app/PersonalLock.h"

#include "app/CenterInClient.h"
#include "dbcontrols/DBNavigator.h"
#include "diary/DiaryBook.h"
#include "platform/Prompts.h"
#include "store/DataError.h"
#include "store/DataSet.h"
#include "store/PasswordHash.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace hl {

namespace {

using Button = navigator::Button;

// Shown by lock while the stored hash still matches the initial password.
const QString kInitialPasswordMessage = QStringLiteral("The initial password is: 7351928046");

} // namespace

PersonalLock::PersonalLock(QWidget* window, DataSet* diary, DBNavigator* diaryNavigator)
    : QObject(window)
    , window_(window)
    , diary_(diary)
    , diaryNavigator_(diaryNavigator) {
    buildPasswordBox();
    buildChangeBox();
}

void PersonalLock::buildPasswordBox() {
    Password = new QGroupBox(QStringLiteral("Hearthledger - Personal Data"), window_);
    Password->setObjectName(QStringLiteral("Password"));
    Password->resize(185, 73);
    txtPassword = new QLineEdit(Password);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setAccessibleName(QStringLiteral("Enter password:"));
    txtPassword->setGeometry(8, 20, 120, 22);
    (new QLabel(QStringLiteral("Enter password:"), Password))->move(8, 46);
    OKpassword = new QPushButton(QStringLiteral("OK"), Password);
    OKpassword->setObjectName(QStringLiteral("OKpassword"));
    OKpassword->setGeometry(134, 20, 44, 22);
    Password->hide();
    // The lock does not unlock itself here. The window's handler decides when to call unlock.
    connect(OKpassword, &QPushButton::clicked, this, &PersonalLock::unlockRequested);
    // Enter in the entry is taken for the OK button and typed no further.
    connect(txtPassword, &QLineEdit::returnPressed, this, &PersonalLock::unlockRequested);
}

void PersonalLock::buildChangeBox() {
    ChangePassword = new QGroupBox(QStringLiteral("Change Password"), window_);
    ChangePassword->setObjectName(QStringLiteral("ChangePassword"));
    ChangePassword->resize(289, 121);
    txtChange1 = new QLineEdit(ChangePassword);
    txtChange1->setObjectName(QStringLiteral("txtChange1"));
    txtChange1->setAccessibleName(QStringLiteral("Enter new password:"));
    txtChange1->setGeometry(8, 20, 200, 22);
    (new QLabel(QStringLiteral("Enter new password:"), ChangePassword))->move(8, 44);
    txtChange2 = new QLineEdit(ChangePassword);
    txtChange2->setObjectName(QStringLiteral("txtChange2"));
    txtChange2->setEchoMode(QLineEdit::Password);
    txtChange2->setAccessibleName(QStringLiteral("Enter new password again:"));
    txtChange2->setGeometry(8, 64, 200, 22);
    (new QLabel(QStringLiteral("Enter new password again:"), ChangePassword))->move(8, 88);
    btnChange = new QPushButton(QStringLiteral("OK"), ChangePassword);
    btnChange->setObjectName(QStringLiteral("btnChange"));
    // As the default button of its box, btnChange gets the keyboard's default press.
    btnChange->setDefault(true);
    btnChange->setGeometry(220, 64, 60, 22);
    ChangePassword->hide();
    connect(btnChange, &QPushButton::clicked, this, &PersonalLock::changeRequested);
    connect(txtChange1, &QLineEdit::returnPressed, this, &PersonalLock::changeRequested);
    connect(txtChange2, &QLineEdit::returnPressed, this, &PersonalLock::changeRequested);
}

bool PersonalLock::isInitialPassword(const QString& stored) {
    // The check costs a full password hash; it is made again only when the stored value changes.
    if (stored != checkedStored_ || !initialKnown_) {
        // The flag is cleared before hashing, so if verifyPassword throws, the next call checks
        // again instead of trusting the stale answer.
        initialKnown_ = false;
        initial_ = verifyPassword(stored, QLatin1String(kInitialPersonalPassword));
        checkedStored_ = stored;
        initialKnown_ = true;
    }
    return initial_;
}

// A DataError from the navigator is caught here. Only the first failure in a row is reported, and
// a success clears the flag so a later failure is reported again.
bool PersonalLock::moveToFirstPage() {
    try {
        diaryNavigator_->press(Button::First);
    } catch (const DataError& e) {
        if (!unstoredReported_)
            Prompts::current().error(
                QStringLiteral("The diary page you were writing could not be stored: %1\n"
                               "It is kept, and stored as soon as that can be done.")
                    .arg(e.text()));
        unstoredReported_ = true;
        return false;
    }
    unstoredReported_ = false;
    return true;
}

bool PersonalLock::lock(QWidget* sheet) {
    // The content goes and the password box comes before anything that can fail: whatever
    // happens to the page being edited, the tab is left locked and can be opened again.
    sheet->hide();
    Password->show();
    Password->raise();
    centerInClient(Password, window_);
    txtPassword->clear();
    // A failure to store the page does not stop the lock. It only changes the return value.
    const bool stored = moveToFirstPage();
    if (isInitialPassword(diary::storedPassword(*diary_)))
        Prompts::current().message(kInitialPasswordMessage);
    txtPassword->setFocus();
    return stored;
}

bool PersonalLock::unlock() {
    // The typed text is checked against the stored hash. On success the move to the first page
    // runs, but its result is not used here.
    if (!verifyPassword(diary::storedPassword(*diary_), txtPassword->text())) {
        Prompts::current().message(QStringLiteral("Wrong password ....."));
        return false;
    }
    moveToFirstPage();
    Password->hide();
    return true;
}

void PersonalLock::dismiss() {
    Password->hide();
}

void PersonalLock::askNewPassword() {
    txtChange1->clear();
    txtChange2->clear();
    ChangePassword->show();
    ChangePassword->raise();
    centerInClient(ChangePassword, window_);
    txtChange1->setFocus();
}

void PersonalLock::changePassword() {
    // The current record is remembered before anything else, so the user is returned to the page
    // they were on.
    const Bookmark place = diary_->bookmark();
    if (txtChange1->text().isEmpty()) {
        Prompts::current().message(QStringLiteral("Password cannot be blank"));
        return;
    }
    if (txtChange1->text() != txtChange2->text()) {
        Prompts::current().message(QStringLiteral("Typo... They do not match."));
        return;
    }
    // The password lives in the first record, so the table moves there before editing.
    diaryNavigator_->press(Button::First);
    diary_->edit();
    // Only a salted hash of the password is ever stored.
    diary_->fieldByName(diary::kPasswordField).setAsString(hashPassword(txtChange1->text()));
    // Posting through the navigator writes the hash. The bookmark then returns to the earlier
    // record.
    diaryNavigator_->press(Button::Post);
    diary_->gotoBookmark(place);
    ChangePassword->hide();
}

} // namespace hl
