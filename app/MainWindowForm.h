#pragma once

// The main window's measures and the rows its parts are built from, shared by the window's
// dispatcher (Unit1.cpp) and the code that puts the window together (MainWindowForm.cpp).

#include "app/Unit1.h"

#include <QColor>

namespace hl::form {

using Button = navigator::Button;

constexpr int kClientWidth = 784;
constexpr int kClientHeight = 572;
constexpr int kToolPanelTop = 3;
constexpr int kToolPanelHeight = 70;
inline const QColor kBackground(0xE9, 0xF1, 0xFA);

// The tabs with a bottom bar: its navigator and handler, its count box and the table counted.
struct BarRow {
    QWidget* TfrmMain::*sheet;
    DataSource* TfrmMain::*source;
    DBNavigator* TfrmMain::*navigator;
    const char* navigatorName;
    void (TfrmMain::*click)(Button);
    QLineEdit* TfrmMain::*countBox;
    const char* countBoxName;
    const char* caption;
};
inline const BarRow kBars[] = {
    {&TfrmMain::tsPeople, &TfrmMain::DataSource2, &TfrmMain::DBNavigator1, "DBNavigator1",
     &TfrmMain::DBNavigator1Click, &TfrmMain::Edit1, "Edit1", "Number of Records"},
    {&TfrmMain::tsDoc, &TfrmMain::DataSource6, &TfrmMain::DBNavigator6, "DBNavigator6",
     &TfrmMain::DBNavigator6Click, &TfrmMain::Edit6, "Edit6", "Number of Records"},
    {&TfrmMain::tsHousehold, &TfrmMain::DataSource1, &TfrmMain::DBNavigator2, "DBNavigator2",
     &TfrmMain::DBNavigator2Click, &TfrmMain::Edit3, "Edit3", "Number of Records"},
    {&TfrmMain::tsDiary, &TfrmMain::DataSource3, &TfrmMain::DBNavigator4, "DBNavigator4",
     &TfrmMain::DBNavigator4Click, &TfrmMain::Edit5, "Edit5", "Number of Pages"},
    {&TfrmMain::tsPrivacy, &TfrmMain::DataSource4, &TfrmMain::DBNavigator3, "DBNavigator3",
     &TfrmMain::DBNavigator3Click, &TfrmMain::Edit4, "Edit4", "Number of Records"},
};

} // namespace hl::form
