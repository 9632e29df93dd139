#pragma once

#include "platform/Prompts.h"
#include "store/DataSet.h"

#include <QObject>

#include <functional>
#include <memory>

class QPrinter;
class QTextDocument;
class QWidget;

namespace hl::printing {

class ReportObject;

// "Print Current Page" and "Print Table": the window's picture or the open diary page, and
// the table report of the current tab with its preview. The printer settings are shared by
// every print of the run.
class Printing : public QObject {
    Q_OBJECT
public:
    // Pages of the main window's tabs that printing tells apart.
    static constexpr int kDiaryPage = 3;
    static constexpr int kPrivacyPage = 4;

    struct Window {
        // The main window, whose client area is pictured.
        QWidget* window = nullptr;
        // The index of the current tab.
        std::function<int()> pageIndex;
        // The open table a tab lists; null for a tab without one.
        std::function<DataSet*(int page)> table;
        // Whether the Privacy records may be read: the personal-data password was given.
        std::function<bool()> privacyUnlocked;
        // The diary page the editor shows; null when none is open.
        std::function<const QTextDocument*()> diaryPage;
        // Asked at each prompt, so that prompts installed later are the ones used.
        Prompts& (*prompts)() = &Prompts::current;
    };

    explicit Printing(Window window, QObject* parent = nullptr);
    ~Printing() override;

    // What the report calls with each of its objects while it prepares the pages; the window
    // points it at its own handler, which comes back to frxReport1BeforePrint.
    std::function<void(ReportObject&)> reportBeforePrint;

    // The printer settings of the run.
    QPrinter& printer() { return *printer_; }

    // "Print Current Page": the open diary page on the Diary tab, else the window's picture.
    void PrintPageClick();
    // An editor's page: through the printer dialog, or on the run's printer without it (the
    // dialog comes only where there is no printer to print on).
    void printPage(const QTextDocument& page, bool askFirst);
    // An editor's page in the print preview, which can print it.
    void previewPage(const QTextDocument& page);
    // The paper and margins of the run's printer.
    void pageSetup();
    // "Print Table": the report of the current tab's table, in the preview.
    void PrintClick();
    // Fills the report's grid from the current tab's table; other objects get nothing.
    void frxReport1BeforePrint(ReportObject& component);

private:
    void printDiaryPage();
    void printWindowPicture();
    // Where there is no printer, the user picks one or a PDF file: printing nowhere would fail.
    bool printerReady();

    Window window_;
    std::unique_ptr<QPrinter> printer_;
    // Stands for the table of a tab without one: never open.
    DataSet noTable_{nullptr, QString()};
};

} // namespace hl::printing
