// The editor's dialogs as a screen reader hears them: every field and button has a name, and
// none is the program's internal one.

#include "diary/commands/DocumentDialogs.h"
#include "diary/commands/EditorDialogs.h"
#include "diary/commands/FormatDialogs.h"
#include "diary/commands/TableDialogs.h"
#include "diary/page/DBRichEdit.h"
#include "diary/page/FindDialog.h"
#include "tests/support/AccessibleNames.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace hl;

using MakeDialog = std::function<std::unique_ptr<QDialog>()>;
// Registering the factory type lets each data row carry a function that builds its own dialog, so
// the dialog is created inside the test function for that row, not in the data function.
Q_DECLARE_METATYPE(MakeDialog)

class TestEditorDialogs : public QObject {
    Q_OBJECT
private slots:
    void everyFieldHasAHumanName_data();
    void everyFieldHasAHumanName();
};

void TestEditorDialogs::everyFieldHasAHumanName_data() {
    QTest::addColumn<MakeDialog>("make");
    // Each row is named for its dialog, so a failure report names the dialog whose controls lack
    // names.
    const auto add = [](const char* name, MakeDialog make) {
        QTest::newRow(name) << std::move(make);
    };
    add("paste special",
        [] { return std::make_unique<PasteSpecialDialog>(QStringList{QStringLiteral("RTF")}); });
    add("hyperlink", [] { return std::make_unique<HyperlinkDialog>(QStringLiteral("a link")); });
    add("symbol", [] { return std::make_unique<SymbolDialog>(); });
    add("font", [] { return std::make_unique<FontDialog>(TextStyle{}, true); });
    add("paragraph", [] { return std::make_unique<ParagraphDialog>(ParaStyle{}); });
    add("borders", [] { return std::make_unique<BordersDialog>(ParaStyle{}); });
    add("bullets and numbering",
        [] { return std::make_unique<ListDialog>(QTextListFormat::ListDisc); });
    add("insert table", [] { return std::make_unique<InsertTableDialog>(); });
    add("split cells", [] { return std::make_unique<SplitCellsDialog>(); });
    add("table properties", [] { return std::make_unique<TablePropertiesDialog>(); });
    add("object position", [] { return std::make_unique<ObjectPositionDialog>(); });
    add("object properties", [] { return std::make_unique<ObjectPropertiesDialog>(); });
    add("find and replace", [] {
        // Static so the style table stays alive for the editor built from it, however long the
        // dialog of this row lives.
        static StyleTable styles;
        // The editor is created without a parent because FindDialog is constructed from it; it is
        // reparented right after, so destroying the dialog also destroys the editor.
        auto* editor = new DBRichEdit(nullptr, QStringLiteral("Notes"), styles);
        auto dialog = std::make_unique<FindDialog>(editor);
        // Owned by the dialog, and hidden, so that only the dialog's own fields are heard.
        editor->setParent(dialog.get());
        editor->hide();
        return dialog;
    });
}

void TestEditorDialogs::everyFieldHasAHumanName() {
    QFETCH(MakeDialog, make);
    // The unique_ptr destroys the dialog, and with it any child such as the find dialog's editor,
    // when the row ends.
    const std::unique_ptr<QDialog> dialog = make();
    const QStringList unnamed = test::unnamedControls(*dialog);
    // Each unnamed control is reported on its own line of the failure message.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestEditorDialogs)
#include "tst_editordialogs.moc"
