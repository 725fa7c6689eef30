#include "KTNav/log/GuidanceLogManager.h"
#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/system/Platform.h"
#include "KTNav/NavEvents.h"
#include "KTNav/log/GuidanceLogWriter.h"
#include "tests/support/core/HttpServer.h"
#include "tests/support/guidance/GuidanceFixture.h"

#include <utime.h>

namespace {

using namespace KTNav;
using namespace Testing;
using namespace testing;
using KTCore::ObjectRef;

constexpr int kSecondsPerDay = 86400;

class LogFolder : public GuidanceFixture {
protected:
    static ObjectRef<GuidanceLog> record(const char* name) {
        GuidanceLog::Header header;
        header.m_destination.setName("Home");
        header.m_version = "1.0";
        header.m_date = KTCore::DateTime::getCurrent();
        return KTCore::adoptRef(GuidanceLogWriter::create(name, header))->getLog();
    }

    void setAge(const char* name, int seconds) {
        const utimbuf times{kStartDate - seconds, kStartDate - seconds};
        ASSERT_EQ(utime((home() / "Library/Caches/logs" / name).c_str(), &times), 0);
    }

    /// Newest first.
    static std::vector<std::string> listed() {
        GuidanceLogManager::LogList logs;
        GuidanceLogManager::getLogs(logs, KTCore::File::Root::Caches);
        logs.sort(GuidanceLog::SortProc_Date);
        std::vector<std::string> names;
        for (const auto& log : logs) {
            names.push_back(log->getName() + std::string(" ") + log->getHeader().m_destination.getName());
        }
        return names;
    }

    int report(GuidanceLog* log, const GuidanceLogManager::ReportHeader& header = {}) {
        EXPECT_EQ(GuidanceLogManager::reportLog(log, header), 0);
        settle();
        const std::vector<Event> done = takeEvents({EVENT_GUIDANCE_LOG_REPORT_DONE});
        EXPECT_THAT(done, ElementsAre(Field(&Event::param1, KTCore::toParam(log))));
        return static_cast<int>(done.at(0).param2);
    }
};

TEST_F(LogFolder, IsListedPurgedAndCleared) {
    record("c.bin");
    advance(1000);
    record("B.bin");
    record("a.bin");
    writeFile("Library/Caches/logs/junk", "junk");
    EXPECT_THAT(listed(), ElementsAre("logs/a.bin Home", "logs/B.bin Home", "logs/c.bin Home", "logs/junk "));

    setAge("a.bin", 7 * kSecondsPerDay);
    setAge("B.bin", 7 * kSecondsPerDay - 3600);
    GuidanceLogManager::purgeExpiredLogs();
    EXPECT_THAT(listed(), ElementsAre("logs/B.bin Home", "logs/c.bin Home", "logs/junk "));

    GuidanceLogManager::clearLogs();
    EXPECT_THAT(listed(), IsEmpty());
}

TEST_F(LogFolder, ThatCannotBeWrittenLeavesGuidanceWorking) {
    writeFile("Library/Caches/logs", "a file in the way");
    depart({north(500)}, Manager::FlagLog);
    EXPECT_EQ(Manager::getState(), Manager::State::Guiding);
    EXPECT_EQ(Manager::getGuidanceLog(), nullptr);
}

TEST_F(LogFolder, SendsALogToTheReportServer) {
    setenv("TZ", "UTC", 1);
    HttpServer server;
    server.script({ScriptedReply::withStatus(201), ScriptedReply::withStatus(302)});
    server.setReply(ScriptedReply::withStatus(401));
    config->setString("guidance", "logreporturl", server.url("/reports/%s?%25n%s").c_str());
    config->setString("guidance", "logreportusername", "ann");
    config->setString("guidance", "logreportpassword", "secret");
    const ObjectRef<GuidanceLog> log = record("trip.bin");

    GuidanceLogManager::ReportHeader header;
    header.m_name = "Ann";
    header.m_message = "Wrong turn";
    EXPECT_EQ(report(log, header), 0);
    const HttpCall sent = server.calls().at(0);
    const auto field = [](const std::string& name, const std::string& text) {
        return HasSubstr("form-data; name=\"" + name + "\"\r\n\r\n" + text + "\r\n");
    };
    const std::string device = KTCore::getDeviceUUID();
    EXPECT_EQ(sent.method + ' ' + sent.target, "POST /reports/" + device + "?%25n%s");
    EXPECT_EQ(sent.header("authorization"), "Basic YW5uOnNlY3JldA==");
    EXPECT_THAT(sent.header("content-type"), StartsWith("multipart/form-data; boundary=\""));
    EXPECT_THAT(sent.body, AllOf(field("deviceid", device), field("version", "1.0"), field("destination", "Home"),
                                 field("date", "1718452800"), field("realname", "Ann"), field("message", "Wrong turn"),
                                 Not(HasSubstr("topic"))));
    EXPECT_THAT(sent.body, HasSubstr("name=\"./*\"; filename=\"guidance_06_15_2024_12_00_00.bin\"\r\n"
                                     "Content-Transfer-Encoding: binary\r\n\r\n" +
                                     readFile("Library/Caches/logs/trip.bin")));

    EXPECT_EQ(report(log), GuidanceLogManager::kReportRefused);
    EXPECT_EQ(report(log), KTCore::ERROR_HTTP_AUTH);
    GuidanceLogManager::clearLogs();
    EXPECT_EQ(report(log), KTCore::ERROR_FILE_ACCESS);
}

} // namespace
