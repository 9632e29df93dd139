/*
 * Tests DBNavigator, a row of ten tool buttons driving a data source. It covers button order and
 * hints, per-navigator visible sets, and which buttons are enabled in each data set state. It also
 * checks that a press from code or a user's click performs the operation before clicked is
 * emitted, that Delete asks for confirmation, and how refused operations are reported. The
 * fixture's prompts object records dialog texts by kind and hands out queued answers to
 * confirmations.
 */
#include "dbcontrols/DBEdit.h"
#include "dbcontrols/DBNavigator.h"
#include "store/DataError.h"
#include "tests/dbcontrols/Fixture.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace hl;
using hl::test::TableFixture;
using Button = DBNavigator::Button;

namespace {

// Seeded as records 0 to 2; most tests then call next so Bob at index 1 is current.
const QStringList kNames{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")};

// Walks navigator::allButtons in order, so each expected list is written in button order.
QStringList enabledButtons(const DBNavigator& navigator) {
    QStringList names;
    for (Button b : navigator::allButtons) {
        if (navigator.button(b)->isEnabled())
            names.append(navigator::name(b));
    }
    return names;
}

QString firstName(const DataSet& dataSet) {
    return dataSet.fieldByName(QStringLiteral("First Name")).asString();
}

} // namespace

class TestDBNavigator : public QObject {
    Q_OBJECT
private slots:
    void buttonsInOrderWithHints() {
        TableFixture f;
        DBNavigator navigator(&f.source);
        const QStringList expected{"First record",  "Prior record",  "Next record", "Last record",
                                   "Insert record", "Delete record", "Edit record", "Post edit",
                                   "Cancel edit",   "Refresh data"};
        QStringList accessible, tips, names;
        auto* layout = navigator.findChild<QHBoxLayout*>();
        // Iterating the layout checks the on-screen order; accessible names and tooltips both
        // carry the same hint.
        for (int i = 0; i < layout->count(); ++i) {
            auto* b = qobject_cast<QToolButton*>(layout->itemAt(i)->widget());
            QVERIFY(b);
            accessible.append(b->accessibleName());
            tips.append(b->toolTip());
            names.append(b->objectName());
            QVERIFY(!b->icon().isNull());
        }
        QCOMPARE(accessible, expected);
        QCOMPARE(tips, expected);
        QCOMPARE(names, (QStringList{"First", "Prior", "Next", "Last", "Insert", "Delete", "Edit",
                                     "Post", "Cancel", "Refresh"}));
    }

    // Two navigators on one source keep separate visible sets: hiding Insert and Refresh on one
    // leaves all 10 on the other.
    void visibleButtonsPerNavigator() {
        TableFixture f;
        DBNavigator records(&f.source);
        DBNavigator info(&f.source);
        const QList<Button> moves{Button::First, Button::Prior, Button::Next, Button::Last};
        info.setVisibleButtons(moves);
        QCOMPARE(info.visibleButtons(), moves);
        QVERIFY(info.button(Button::Insert)->isHidden());
        QVERIFY(info.button(Button::Refresh)->isHidden());
        QCOMPARE(records.visibleButtons().size(), 10);
    }

    // For example, on the first record First and Prior are off while Next and Last are on; Post
    // and Cancel are on only while editing or inserting, when Edit is off.
    void enabledByState_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("enabled");
        const QStringList moves{"First", "Prior", "Next", "Last"};
        QTest::newRow("closed") << "closed" << QStringList{};
        QTest::newRow("source disabled") << "disabled" << QStringList{};
        QTest::newRow("empty table") << "empty" << QStringList{"Insert", "Edit", "Refresh"};
        QTest::newRow("just opened")
            << "opened" << QStringList{"Next", "Last", "Insert", "Delete", "Edit", "Refresh"};
        QTest::newRow("middle") << "middle"
                                << moves + QStringList{"Insert", "Delete", "Edit", "Refresh"};
        QTest::newRow("last") << "last" << QStringList{"First",  "Prior", "Insert",
                                                       "Delete", "Edit",  "Refresh"};
        // Pressing Next on the last record must leave the same buttons as sitting on it.
        QTest::newRow("next pressed on the last record")
            << "pastEnd" << QStringList{"First", "Prior", "Insert", "Delete", "Edit", "Refresh"};
        QTest::newRow("prior back to the first record")
            << "backToFirst" << moves + QStringList{"Insert", "Delete", "Edit", "Refresh"};
        QTest::newRow("editing") << "edit"
                                 << moves + QStringList{"Insert", "Delete", "Post", "Cancel",
                                                        "Refresh"};
        QTest::newRow("inserting")
            << "insert" << moves + QStringList{"Insert", "Delete", "Post", "Cancel", "Refresh"};
        QTest::newRow("edit cancelled")
            << "cancelled" << moves + QStringList{"Insert", "Delete", "Edit", "Refresh"};
        QTest::newRow("last record deleted")
            << "allDeleted" << QStringList{"Insert", "Edit", "Refresh"};
    }

    void enabledByState() {
        QFETCH(QString, situation);
        QFETCH(QStringList, enabled);
        TableFixture f;
        DBNavigator navigator(&f.source);
        // The empty table is opened without rows; every other situation except closed seeds the
        // three names.
        if (situation == "empty") {
            f.dataSet.open();
        } else if (situation != "closed") {
            f.seed(QStringLiteral("First Name"), kNames);
        }
        if (situation == "disabled") {
            f.source.setEnabled(false);
        } else if (situation == "middle") {
            f.dataSet.next();
        } else if (situation == "last") {
            f.dataSet.last();
        } else if (situation == "pastEnd") {
            f.dataSet.moveTo(2);
            navigator.press(Button::Next);
        } else if (situation == "backToFirst") {
            f.dataSet.next();
            f.dataSet.prior();
        } else if (situation == "edit") {
            f.dataSet.next();
            f.dataSet.edit();
        } else if (situation == "insert") {
            f.dataSet.next();
            f.dataSet.insert();
        } else if (situation == "cancelled") {
            f.dataSet.next();
            f.dataSet.edit();
            f.dataSet.cancel();
        } else if (situation == "allDeleted") {
            // Queues one yes per confirmation, since each of the three deletes asks first.
            f.prompts->answer(true);
            f.prompts->answer(true);
            f.prompts->answer(true);
            for (int i = 0; i < 3; ++i)
                navigator.press(Button::Delete);
            QVERIFY(f.dataSet.isEmpty());
        }
        QCOMPARE(enabledButtons(navigator), enabled);
    }

    // Each press performs the operation first: the click handler already sees its result.
    void pressThenClick_data() {
        // Every case starts on Bob at index 1, and stored is what storage holds for record 1
        // afterwards: Prior moves to Ann at 0, Post keeps "Bea", Refresh picks up "Bert".
        QTest::addColumn<Button>("button");
        QTest::addColumn<bool>("byUser");
        QTest::addColumn<int>("index");
        QTest::addColumn<DataSet::State>("state");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        using S = DataSet::State;
        // Each button is listed twice, once pressed from code and once clicked, giving row names
        // such as "Next by click".
        for (bool user : {false, true}) {
            const char* how = user ? "click" : "code";
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s by %s", name, how);
            };
            row("First") << Button::First << user << 0 << S::Browse << "Ann"
                         << "Bob";
            row("Prior") << Button::Prior << user << 0 << S::Browse << "Ann"
                         << "Bob";
            row("Next") << Button::Next << user << 2 << S::Browse << "Cy"
                        << "Bob";
            row("Last") << Button::Last << user << 2 << S::Browse << "Cy"
                        << "Bob";
            // The new record takes index 1 with an empty First Name, while the stored Bob is
            // untouched.
            row("Insert") << Button::Insert << user << 1 << S::Insert << ""
                          << "Bob";
            row("Edit") << Button::Edit << user << 1 << S::Edit << "Bob"
                        << "Bob";
            row("Post") << Button::Post << user << 1 << S::Browse << "Bea"
                        << "Bea";
            row("Cancel") << Button::Cancel << user << 1 << S::Browse << "Bob"
                          << "Bob";
            row("Refresh") << Button::Refresh << user << 1 << S::Browse << "Bert"
                           << "Bert";
        }
    }

    void pressThenClick() {
        QFETCH(Button, button);
        QFETCH(bool, byUser);
        QFETCH(int, index);
        QFETCH(DataSet::State, state);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        TableFixture f;
        f.seed(QStringLiteral("First Name"), kNames);
        f.dataSet.next();
        DBNavigator navigator(&f.source);
        DBEdit edit(&f.source, QStringLiteral("First Name"));
        // Typing into the bound edit gives Post a change to write and Cancel one to drop.
        if (button == Button::Post || button == Button::Cancel) {
            edit.selectAll();
            QTest::keyClicks(&edit, QStringLiteral("Bea"));
        } else if (button == Button::Refresh) {
            // Someone else changed the record since it was read.
            DataSet other(f.db.get(), QStringLiteral("People"));
            // A second DataSet on the same database writes record 1, so only a refresh can show
            // "Bert".
            other.open();
            other.moveTo(1);
            other.fieldByName(QStringLiteral("First Name")).setAsString(QStringLiteral("Bert"));
            other.post();
        }

        QList<Button> clicks;
        int seenIndex = -1;
        DataSet::State seenState = DataSet::State::Inactive;
        QString seenText;
        // The handler snapshots the data set and edit at emission; the expected values are the
        // ones after the operation, which fixes the order.
        connect(&navigator, &DBNavigator::clicked, this, [&](Button b) {
            clicks.append(b);
            seenIndex = f.dataSet.recordIndex();
            seenState = f.dataSet.state();
            seenText = edit.text();
        });
        if (byUser)
            QTest::mouseClick(navigator.button(button), Qt::LeftButton);
        else
            navigator.press(button);

        QCOMPARE(clicks, QList<Button>{button});
        QCOMPARE(seenIndex, index);
        QCOMPARE(seenState, state);
        QCOMPARE(seenText, shown);
        QCOMPARE(f.stored(QStringLiteral("First Name"), 1), stored);
        // None of these buttons may raise a prompt.
        QVERIFY(f.prompts->shown.empty());
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("OK") << true << QStringList{"Ann", "Cy"};
        QTest::newRow("Cancel") << false << kNames;
    }

    // Deleting Bob asks "Delete record?" whatever the answer, and clicked is emitted whether or
    // not the user confirms.
    void deleteAsksFirst() {
        QFETCH(bool, ok);
        QFETCH(QStringList, left);
        TableFixture f;
        f.seed(QStringLiteral("First Name"), kNames);
        f.dataSet.next();
        DBNavigator navigator(&f.source);
        QSignalSpy clicked(&navigator, &DBNavigator::clicked);
        f.prompts->answer(ok);

        QTest::mouseClick(navigator.button(Button::Delete), Qt::LeftButton);

        QCOMPARE(f.prompts->texts(QStringLiteral("confirm")), QStringList{"Delete record?"});
        QCOMPARE(clicked.size(), 1);
        QStringList names;
        // A separate reader shows what storage holds after the delete.
        DataSet reader(f.db.get(), QStringLiteral("People"));
        reader.open();
        for (int i = 0; i < reader.recordCount(); ++i) {
            reader.moveTo(i);
            names.append(firstName(reader));
        }
        QCOMPARE(names, left);
        // After a confirmed delete the data set lands on the following record, Cy; on Cancel it
        // stays on Bob.
        QCOMPARE(firstName(f.dataSet), ok ? QStringLiteral("Cy") : QStringLiteral("Bob"));
    }

    // A refused operation reaches the code that pressed the button, but a user's click shows
    // it in the error box; either way the click handler does not run.
    void refusedOperation_data() {
        QTest::addColumn<bool>("byUser");
        QTest::newRow("code") << false;
        QTest::newRow("click") << true;
    }

    void refusedOperation() {
        QFETCH(bool, byUser);
        TableFixture f;
        f.seed(QStringLiteral("First Name"), kNames);
        DBNavigator navigator(&f.source);
        QSignalSpy clicked(&navigator, &DBNavigator::clicked);
        // Setting a field puts the record into Edit with a Birthdate value the post refuses.
        f.dataSet.fieldByName(QStringLiteral("Birthdate")).setAsString(QStringLiteral("soon"));

        if (byUser) {
            QTest::mouseClick(navigator.button(Button::Post), Qt::LeftButton);
            const QStringList errors = f.prompts->texts(QStringLiteral("error"));
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors.first().contains(QStringLiteral("Birthdate")),
                     qPrintable(errors.first()));
        } else {
            // Pressed from code, the DataError reaches the caller and no error box is shown.
            QVERIFY_THROWS_EXCEPTION(DataError, navigator.press(Button::Post));
            QVERIFY(f.prompts->shown.empty());
        }
        // The refused post emits no click and keeps the record in Edit with Post still enabled for
        // a retry.
        QCOMPARE(clicked.size(), 0);
        QCOMPARE(f.dataSet.state(), DataSet::State::Edit);
        QVERIFY(navigator.button(Button::Post)->isEnabled());
    }

    // With the data set closed, Refresh changes nothing and leaves it inactive, but clicked is
    // still emitted.
    void closedDataSetOnlyClicks() {
        TableFixture f;
        DBNavigator navigator(&f.source);
        QSignalSpy clicked(&navigator, &DBNavigator::clicked);
        navigator.press(Button::Refresh);
        QCOMPARE(clicked.size(), 1);
        QVERIFY(!f.dataSet.isActive());
    }
};

QTEST_MAIN(TestDBNavigator)
#include "tst_dbnavigator.moc"
