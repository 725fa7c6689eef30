#include "app/screens/settings/LogFileListViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/screens/base/NightLook.h"
#include "app/screens/settings/Confirmation.h"
#include "app/screens/settings/LogCell.h"

using KTCore::DateTime;
using KTNav::GuidanceLog;

namespace {

std::string dateText(const DateTime& date) {
    return date == DateTime() ? "" : date.toString(DateTime::Format::Short, DateTime::Format::Short).str();
}

} // namespace

LogFileListViewController::LogFileListViewController() : ManagedViewController("LogListView") {
    setTitle(getString("LogList_Title"));
    m_hideTopBarInPortraitMode = true;
}

void LogFileListViewController::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    KTNav::GuidanceLogManager::getLogs(m_savedLogs, KTCore::File::Root::Caches);
    m_savedLogs.sort(GuidanceLog::SortProc_Date);

    m_emptyLabel->setHidden(!m_savedLogs.isEmpty());
    NightLook::followWithEmptyList(*this, *m_tableView, {m_emptyLabel.get()});
    m_tableView->rowCount = [this] { return m_savedLogs.getCount(); };
    m_tableView->cellForRow = [this](int row) { return cellForRow(row); };
    m_tableView->onSelectRow = [this](int row) { didSelectRow(row); };
    m_tableView->reloadData();
}

std::shared_ptr<KTUI::TableCell> LogFileListViewController::cellForRow(int row) {
    const GuidanceLog::Header& header = m_savedLogs[row]->getHeader();
    const auto cell = m_tableView->dequeue<LogCell>("LogFileCell");
    cell->setDestinationName(header.m_destination.toLongString(true, false).str());
    cell->setDate(dateText(header.m_date));
    return cell;
}

void LogFileListViewController::didSelectRow(int row) {
    playButtonSound();
    const KTCore::ObjectRef<GuidanceLog> log = m_savedLogs[row];
    const GuidanceLog* beingWritten = KTNav::GuidanceManager::getGuidanceLog();
    if (!beingWritten || *beingWritten != *log) {
        flow().openFeedbackFormWithLog(log);
        return;
    }
    askToConfirmStop(getString("LogList_StopNavConfirmMessage"), getString("LogList_StopNavConfirmButton"), this,
                     [log] {
                         app().guidanceLayer()->stopGuidance();
                         playButtonSound();
                         flow().openFeedbackFormWithLog(log);
                     });
}
