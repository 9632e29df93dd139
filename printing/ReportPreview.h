#pragma once

#include "platform/Prompts.h"
#include "printing/TableReport.h"

#include <QAbstractScrollArea>
#include <QDialog>

#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QSpinBox;
class QToolBar;

namespace hl::printing {

// The prepared pages one under the other, painted as they come into sight.
class ReportView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportView(const TableReport& report, QWidget* parent = nullptr);

    // 1.0 shows the paper at its size on a screen of 96 pixels per inch.
    qreal zoom() const { return zoom_; }
    void setZoom(qreal zoom);
    // The zoom at which a whole page, or its width, fits the view.
    qreal wholePageZoom() const;
    qreal pageWidthZoom() const;

    // The page at the top of the view, from 0.
    int currentPage() const;
    void showPage(int page);
    // Marks a found text and brings it into sight; nothing marks none.
    void showMatch(const std::optional<TableReport::Match>& match);
    // The report was laid out again.
    void reportChanged();

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSizeF pageSize() const;
    qreal pageTop(int page) const;
    void updateScrollBars();

    const TableReport& report_;
    qreal zoom_ = 1.0;
    int lastPage_ = -1;
    std::optional<TableReport::Match> match_;
};

// The report's preview, shown maximised: print, open a saved report, save, export to PDF,
// zoom, find, the page list, page setup and moving between the pages.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // The printer is the run's shared printer settings; printing the report leaves its paper
    // as it was.
    ReportPreview(TableReport& report, QPrinter& printer, Prompts& (*prompts)() = &Prompts::current,
                  QWidget* parent = nullptr);

    ReportView* view = nullptr;
    QListWidget* outline = nullptr;
    QComboBox* zoomBox = nullptr;
    QLineEdit* findBox = nullptr;
    QSpinBox* pageBox = nullptr;
    QLabel* pageCountLabel = nullptr;
    QAction* printAction = nullptr;
    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* exportAction = nullptr;
    QAction* zoomInAction = nullptr;
    QAction* zoomOutAction = nullptr;
    QAction* findAction = nullptr;
    QAction* outlineAction = nullptr;
    QAction* pageSetupAction = nullptr;
    QAction* firstAction = nullptr;
    QAction* priorAction = nullptr;
    QAction* nextAction = nullptr;
    QAction* lastAction = nullptr;
    QAction* closeAction = nullptr;

public slots:
    void printReport();
    void openSavedReport();
    void saveReport();
    void exportPdf();
    void findNext();
    void pageSetup();
    void goToPage(int page);

private:
    void buildToolBar(QToolBar* bar);
    void zoomChosen(int index);
    void stepZoom(int direction);
    void reportChanged();
    void pageShown(int page);

    TableReport& report_;
    QPrinter& printer_;
    Prompts& (*prompts_)();
    std::optional<TableReport::Match> match_;
    QString matchText_;
};

} // namespace hl::printing
