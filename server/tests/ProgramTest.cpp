#include "server/base/Text.h"
#include "server/tests/Client.h"
#include "server/tests/DrawnMap.h"
#include "tests/support/ChildProcess.h"

#include <fstream>
#include <future>

using namespace Testing;
using namespace testing;

namespace {

using Program = ServerTest;

TEST_F(Program, RefusesToStartWithAClearMessage) {
    const DrawnMap roadless("a-b", {{"ab", "natural=tree_row"}});
    const std::string folder = server.dataDirectory();
    std::ofstream(folder + "/damaged.osm.pbf") << "not a map";
    const std::map<std::string, std::string> cases = {
        {"--port 0 --map " + folder + "/missing.osm", "cannot read the map"},
        {"--port 0 --map " + folder + "/damaged.osm.pbf", "cannot read the map"},
        {"--port 0 --map " + roadless.file().string(), "has no roads"},
        {"--port " + std::to_string(server.port()), "cannot listen on port"},
        {"--port 99999", "Usage:"},
        {"--port 0.5", "Usage:"},
        {"--port 8e3", "Usage:"},
        // A budget that would hold no body, or more than can be counted.
        {"--port 0 --body-budget 0", "Usage:"},
        {"--port 0 --body-budget 99999999999999999", "Usage:"},
        {"--port 0 --body-budget 2.5", "Usage:"},
    };
    for (const auto& test : cases) {
        const std::string command = LocalServices::program().string() + " --data " + folder + ' ' + test.first;
        EXPECT_NE(std::system((command + " 2>" + folder + "/errors").c_str()), 0) << test.first;
        EXPECT_THAT(*Services::readFile(folder + "/errors"), HasSubstr(test.second));
    }
}

TEST_F(Program, AnswersAMalformedRequestWith400AndLivesOn) {
    const std::string centre = text(SampleTown::kCentre);
    std::string deep;
    for (int i = 0; i < 50000; ++i) {
        deep = i < 25000 ? deep.append("<a>") : deep.append("</a>");
    }
    for (const std::string& body : {std::string(), std::string("<XLS"), std::string("<XLS/>"), deep, ddsMessage(""),
                                    ddsMessage(keywordRequest("WHAT", {})), ddsMessage(keywordRequest("RMAN", {})),
                                    ddsMessage(keywordRequest("RMAN", {{"OLL", "nan,0"}, {"DLL", centre}})),
                                    ddsMessage(keywordRequest("RMAN", {{"OLL", "91,0"}, {"DLL", centre}})),
                                    ddsMessage(keywordRequest("MRVW", {{"LLMIN", "80,-170"}, {"LLMAX", "0,0"}}))}) {
        EXPECT_EQ(server.post("/dds", body).status, 400) << body.substr(0, 200);
    }
    EXPECT_EQ(server.post("/bing/search", "<a/>").status, 400);
    EXPECT_EQ(server.post("/dds", "<XLS><RequestHeader clientName='velm' clientPassword='guess'/></XLS>").status, 403);
    EXPECT_EQ(server.get("/nothing").status, 404);
    EXPECT_EQ(server.get("/categories.xml").status, 200);
}

TEST_F(Program, SpoilsTheNextAnswersOfOneServiceOnDemand) {
    const std::string whole = server.get("/categories.xml").body;
    for (const Fault& fault :
         {Fault::httpError(503), Fault::empty(), Fault::cutShort(), Fault::garbled(), Fault::slow(1)}) {
        server.inject(Service::Categories, fault);
    }
    EXPECT_EQ(server.get("/ads/list").status, 200);
    EXPECT_EQ(server.get("/categories.xml").status, 503);
    EXPECT_EQ(server.get("/categories.xml").body, "");
    EXPECT_EQ(server.get("/categories.xml").body, whole.substr(0, whole.size() / 2));
    EXPECT_FALSE(pugi::xml_document().load_string(server.get("/categories.xml").body.c_str()));
    EXPECT_EQ(server.get("/categories.xml").body, whole);
    EXPECT_THAT(server.requests(Service::Advertisements), ElementsAre("GET /ads/list\n"));

    server.inject(Service::Advertisements, Fault::held(), LocalServices::kAlways);
    std::future<HttpReply> held = std::async(std::launch::async, [&] { return server.get("/ads/list"); });
    EXPECT_TRUE(server.awaitRequests(Service::Advertisements, 2));
    EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    server.clearFaults();
    EXPECT_EQ(held.get().body, "<ads/>");
}

TEST_F(Program, StopsAndStartsAgainWhereItsConfigurationPoints) {
    EXPECT_THAT(server.configText(), AllOf(HasSubstr(server.url("/dds<")), Not(HasSubstr(":8740/"))));
    server.stop();
    EXPECT_EQ(server.get("/categories.xml").status, 0);
    server.start();
    EXPECT_EQ(server.get("/categories.xml").status, 200);

    // Where nothing can be kept, as in a data folder that is read-only, the map is made at each start.
    server.stop();
    std::filesystem::remove_all(server.dataDirectory() / "prepared");
    std::ofstream(server.dataDirectory() / "prepared") << "not a folder";
    server.start();
    EXPECT_EQ(server.get("/categories.xml").status, 200);
}

TEST_F(Program, GoesOnWhenThereIsNoRoomToKeepThePreparedMap) {
    // Too little for the sample town's prepared map or routes, as on a full disk.
    constexpr int kRoomBytes = 64 * 1024;
    const std::filesystem::path folder = server.dataDirectory() / "cramped";
    ChildProcess services({"prlimit", "--fsize=" + std::to_string(kRoomBytes), "--", LocalServices::program().string(),
                           "--port", "0", "--data", folder.string()});
    EXPECT_TRUE(services.awaitOutput("the prepared map is not kept")) << services.output();
    EXPECT_TRUE(services.awaitOutput("the prepared routes are not kept")) << services.output();
    EXPECT_FALSE(services.hasEnded()) << services.output();
    EXPECT_TRUE(std::filesystem::is_empty(folder / "prepared"));
}

} // namespace
