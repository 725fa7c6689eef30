#include "KTNav/log/GuidanceLogManager.h"

#include "KTCore/Errors.h"
#include "KTCore/config/Config.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/log/ReportLogTask.h"

#include <utility>
#include <vector>

namespace KTNav {

namespace {

using KTCore::File;
using KTCore::String;

constexpr int kDefaultExpirationDays = 7;

KTCore::TaskQueue* g_reportQueue = nullptr;

const KTCore::Config& settings() {
    static const KTCore::Config kNoSettings;
    return getConfig() ? *getConfig() : kNoSettings;
}

/// The paths of a folder's entries, below the root.
std::vector<String> listFolder(File::Root root, const char* folder) {
    KTCore::ArrayList<String, 16> names;
    File::getDirectoryContents(root, folder, names);
    std::vector<String> paths;
    for (const String& name : names) {
        paths.push_back(KTCore::Path::combine(folder, name));
    }
    return paths;
}

void onTaskComplete(KTCore::TaskQueue*, KTCore::Task* task) {
    const GuidanceLog* log = static_cast<ReportLogTask*>(task)->getLog();
    KTCore::EventManager::broadcastEvent(EVENT_GUIDANCE_LOG_REPORT_DONE, KTCore::toParam(log), task->getError());
}

} // namespace

int GuidanceLogManager::initialize(KTCore::Config*) {
    if (!g_reportQueue) {
        g_reportQueue = new KTCore::TaskQueue;
        g_reportQueue->setMaxThreads(1);
    }
    return KTCore::ERROR_NONE;
}

void GuidanceLogManager::shutdown() {
    if (KTCore::TaskQueue* queue = std::exchange(g_reportQueue, nullptr)) {
        queue->cancel(true);
        queue->release();
    }
}

const char* GuidanceLogManager::getLogPath() {
    return settings().getString(GuidanceConfigGroup, GuidanceConfigLogPath, GuidanceConfigLogPathDefault);
}

void GuidanceLogManager::getLogs(LogList& logs, File::Root root, const char* path) {
    for (const String& entry : listFolder(root, path ? path : getLogPath())) {
        if (const auto log = KTCore::adoptRef(GuidanceLog::create(root, entry))) {
            logs.add(log);
        }
    }
}

void GuidanceLogManager::clearLogs() {
    for (const String& entry : listFolder(File::Root::Caches, getLogPath())) {
        File::unlink(File::Root::Caches, entry);
    }
}

void GuidanceLogManager::purgeExpiredLogs() {
    const int expirationDays =
        settings().getInt32(GuidanceConfigGroup, GuidanceConfigLogExpiration, kDefaultExpirationDays);
    const KTCore::DateTime now = KTCore::DateTime::getCurrent();
    for (const String& entry : listFolder(File::Root::Caches, getLogPath())) {
        File::Attributes attributes;
        if (File::getAttributes(File::Root::Caches, entry, File::AttributeTime, attributes) != KTCore::ERROR_NONE ||
            now.differenceInDays(attributes.time) >= expirationDays) {
            File::unlink(File::Root::Caches, entry);
        }
    }
}

int GuidanceLogManager::reportLog(GuidanceLog* log, const ReportHeader& header) {
    if (!g_reportQueue) {
        return KTCore::ERROR_NOT_RUNNING;
    }
    const auto task = KTCore::makeRef<ReportLogTask>(log, header, settings());
    task->setDelegate(&onTaskComplete);
    return g_reportQueue->enqueueLast(task);
}

} // namespace KTNav
