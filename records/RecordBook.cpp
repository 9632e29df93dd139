/*
 * Builds the page of one record book by calling the matching page builder, then keeps the grid,
 * photograph box and buttons it returns in public fields. It connects the two buttons: Search
 * re-emits searchClicked, and Add / Change Picture runs AddImageClick inside runUserAction.
 */
#include "records/RecordBook.h"

#include "dbcontrols/DataSource.h"
#include "dbcontrols/UserAction.h"
#include "platform/OpenDialog.h"
#include "records/Photographs.h"
#include "records/RecordPages.h"
#include "store/AppPaths.h"

#include <QDir>
#include <QPushButton>

namespace hl {

RecordBook::RecordBook(records::Book book, QWidget* content, QWidget* bottomBar,
                       PageContext context, QPushButton* passwordButton, QObject* parent)
    : QObject(parent)
    , book_(book)
    , context_(std::move(context)) {
    // Documents are no record book; only the three below build here.
    const records::RecordPage page =
        book == records::Book::People
            ? records::buildPeoplePage(content, bottomBar, context_.source)
        : book == records::Book::Household
            ? records::buildHouseholdPage(content, bottomBar, context_.source)
            : records::buildPrivacyPage(content, bottomBar, context_.source, passwordButton);
    grid = page.grid;
    photograph = page.photograph;
    addPicture = page.addPicture;
    search = page.search;
    connect(addPicture, &QPushButton::clicked, this,
            [this] { runUserAction([this] { AddImageClick(); }); });
    connect(search, &QPushButton::clicked, this, &RecordBook::searchClicked);
}

DataSet* RecordBook::table() const {
    return context_.source->dataSet();
}

void RecordBook::AddImageClick() {
    OpenDialog& dialog = *context_.openDialog;
    // Title and filter are set on each click before the dialog runs; a cancelled dialog returns
    // with the record untouched.
    dialog.title = records::kPictureDialogTitle;
    dialog.filter = records::kPictureFilter;
    if (!dialog.execute())
        return;
    *context_.tempFileName = QDir(temporaryFolder()).filePath(QStringLiteral("Pic.bmp"));
    records::addPhotograph(*table(), *photograph, dialog.fileName, *context_.tempFileName);
}

} // namespace hl
