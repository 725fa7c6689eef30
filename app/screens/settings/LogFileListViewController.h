#pragma once

#include "KTNav/log/GuidanceLogManager.h"
#include "KTUI/TableView.h"
#include "app/screens/base/ManagedViewController.h"

/// The recorded trips, newest first, as they were when the screen opened. Choosing one opens the feedback form with it.
class LogFileListViewController : public ManagedViewController {
public:
    LogFileListViewController();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<KTUI::TableCell> cellForRow(int row);
    void didSelectRow(int row);

    KTUI::Outlet<KTUI::TableView> m_tableView{this, "tableView"};
    KTUI::Outlet<KTUI::Label> m_emptyLabel{this, "emptyLabel"};
    KTNav::GuidanceLogManager::LogList m_savedLogs;
};
