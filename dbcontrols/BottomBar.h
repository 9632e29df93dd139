#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace hl {

class DataSource;
class DBNavigator;

// The bar under a tab's page: the navigator, the record count box and its caption. The page
// above it gets the rest of the tab; pages add their own buttons to the bar.
class BottomBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 41;

    // Splits sheet into a content area (objectName sheet's name + "Content") above the bar
    // (sheet's name + "BottomBar").
    BottomBar(QWidget* sheet, DataSource* source, const QString& navigatorName,
              const QString& countBoxName, const QString& caption);

    QWidget* content() const { return content_; }
    DBNavigator* navigator() const { return navigator_; }
    QLineEdit* countBox() const { return countBox_; }
    QLabel* caption() const { return caption_; }

    // Keeps the count box and its caption right of the navigator, whatever its width.
    void placeControls();

private:
    QWidget* content_;
    DBNavigator* navigator_;
    QLineEdit* countBox_;
    QLabel* caption_;
};

} // namespace hl
