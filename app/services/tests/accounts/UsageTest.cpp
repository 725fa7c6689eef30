#include "KTCore/stream/MemoryStream.h"
#include "app/services/usage/UsageTracker.h"
#include "tests/support/services/ServicesFixture.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

using namespace Testing;
using namespace testing;

namespace {

class Usage : public ServicesFixture {
protected:
    static std::string render() {
        const auto text = KTCore::makeRef<KTCore::MemoryStream>();
        app().writeUsageLog(text);
        return text->contents();
    }

    /// Returns the number of rows that it changed.
    int execute(const char* sql) const {
        sqlite3* database = nullptr;
        sqlite3_open((home() / "Documents/UsageLog.db").c_str(), &database);
        EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        const int changed = sqlite3_changes(database);
        sqlite3_close(database);
        return changed;
    }
};

TEST_F(Usage, KeepsOneIdentifierAndRecordsNothing) {
    launch();
    const std::string first = render();
    EXPECT_THAT(first, ContainsRegex(R"(<log uuid="[0-9A-F]{32}" app="com.quorvel.velm" appVersion="[^"]+" )"
                                     R"(osVersion="5.1" deviceType="[^"]+"/>)"));
    app().logEvent(USAGE_EVENT_MAP);
    relaunch();
    EXPECT_EQ(render(), first);
    EXPECT_EQ(execute("delete from meta"), 1);
}

TEST_F(Usage, EntriesStayUntilTheServiceHasThem) {
    launch();
    const std::string empty = render();
    execute("insert into entry values (20, 'map_3D+', 7), (10, null, 0)");
    const std::string entries = "\t<event utime=\"10\" type=\"\" lvg=\"false\"/>\n"
                                "\t<event utime=\"20\" type=\"map_3D+\" lvg=\"true\"/>\n</log>\n";
    server.inject(Service::Accounts, Fault::httpError(500));
    for (const bool isAccepted : {false, true}) {
        account().sendUsageLog();
        settle();
        EXPECT_THAT(server.requests(Service::Accounts).back(), EndsWith(entries));
        EXPECT_EQ(render() == empty, isAccepted);
    }
}

TEST_F(Usage, ADamagedDatabaseIsAnEmptyLog) {
    writeFile("Documents/UsageLog.db", std::string(4096, 'x'));
    launch();
    app().clearUsageLog();
    EXPECT_THAT(render(), HasSubstr("<log uuid=\"\" "));
}

} // namespace
