#pragma once

#include "KTCore/containers/ArrayList.h"
#include "KTCore/file/File.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/string/String.h"
#include "KTNav/log/GuidanceLog.h"

namespace KTCore {
class Config;
}

namespace KTNav {

inline constexpr const char* GuidanceConfigGroup = "guidance";
inline constexpr const char* GuidanceConfigLogPath = "logpath";
inline constexpr const char* GuidanceConfigLogPathDefault = "logs";
inline constexpr const char* GuidanceConfigLogExpiration = "logexpiration";
inline constexpr const char* GuidanceConfigLogReportURL = "logreporturl";
inline constexpr const char* GuidanceConfigLogReportUsername = "logreportusername";
inline constexpr const char* GuidanceConfigLogReportPassword = "logreportpassword";

/// Keeps the folder of guidance logs, below the caches root, and sends a log to the report server.
///
/// The guidance manager starts and stops it. Call on the main thread, while the navigation library is running: the
/// settings are those of its configuration.
class GuidanceLogManager {
public:
    using LogList = KTCore::ArrayList<KTCore::ObjectRef<GuidanceLog>, 16>;

    /// What the user says about a log. Empty texts are left out of the report.
    struct ReportHeader {
        KTCore::String m_name;
        KTCore::String m_email;
        KTCore::String m_message;
        KTCore::String m_application;
        KTCore::String m_subscriptionToken;
        KTCore::String m_topic;
    };

    /// The result of a report that the server answered with a status other than 200 and 201.
    static constexpr int kReportRefused = 1;

    GuidanceLogManager() = delete;

    static int initialize(KTCore::Config* config);
    /// Cancels the reports and waits for the one being sent.
    static void shutdown();

    static const char* getLogPath();
    /// Appends the logs of a folder, by default the log folder, in no particular order.
    static void getLogs(LogList& logs, KTCore::File::Root root, const char* path = nullptr);
    static void clearLogs();
    /// Deletes the logs that have reached the configured age.
    static void purgeExpiredLogs();

    /// Queues the upload and returns 0. EVENT_GUIDANCE_LOG_REPORT_DONE follows exactly once, with the log and a result.
    static int reportLog(GuidanceLog* log, const ReportHeader& header);
};

} // namespace KTNav
