#include "server/accounts/AccountStore.h"
#include "server/base/Digests.h"
#include "server/base/Text.h"
#include "server/base/Unfinished.h"
#include "server/protocols/Files.h"
#include "server/tests/Client.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <tuple>

using namespace Services;
using namespace Testing;
using namespace testing;

namespace {

constexpr const char* kAnn = "ann@example.org";
constexpr const char* kPassword = "correct-horse";
constexpr const char* kGenerated = "AUTOGEN1.phone-0001";

class Accounts : public ServerTest {
protected:
    static Tokens basic(const std::string& user, const std::string& password) {
        return {{"Authorization", "Basic " + base64(user + ':' + password)}};
    }

    static std::string auth(const std::string& device, const std::string& user = kAnn,
                            const std::string& password = kPassword) {
        return "<auth user='" + user + "' pass='" + password + "' rdid='" + device + "'/>";
    }

    /// `tag` is the root element's name and attributes.
    Xml ask(const std::string& tag, const std::string& content) const {
        return Xml(server.post("/account/any", '<' + tag + '>' + content + "</" + tag.substr(0, tag.find(' ')) + '>',
                               basic("velm", "local-accounts")));
    }

    /// "ok", or the name of the error.
    std::string outcome(const std::string& tag, const std::string& content) const {
        const Xml reply = ask(tag, content);
        return reply.all("/user-account").empty() ? reply.nameOf("/err/*") : "ok";
    }

    /// Which of the folder's files others than the user may read or write.
    std::vector<std::string> openToOthersIn(const std::string& folder) const {
        std::vector<std::string> open;
        for (const auto& entry : std::filesystem::directory_iterator(server.dataDirectory() / folder)) {
            if ((entry.status().permissions() & (std::filesystem::perms::group_all |
                                                 std::filesystem::perms::others_all)) != std::filesystem::perms::none) {
                open.push_back(entry.path().filename());
            }
        }
        return open;
    }

    std::string onlyFileIn(const std::string& folder, const std::string& extension) const {
        std::string contents;
        for (const auto& entry : std::filesystem::directory_iterator(server.dataDirectory() / folder)) {
            contents += entry.path().extension() == extension ? *readFile(entry.path()) : "";
        }
        return contents;
    }
};

TEST_F(Accounts, LastAcrossARestartWithoutTheirPasswords) {
    EXPECT_EQ(outcome("register-user", auth("a", "not an address")), "invalid-email");
    EXPECT_EQ(outcome("register-user", auth("a", kAnn, "short")), "invalid-password");
    // Six characters, counted as the user typed them and not as bytes.
    EXPECT_EQ(outcome("register-user", auth("a", kAnn, "密码好")), "invalid-password");
    EXPECT_EQ(outcome("register-user", auth("a")), "ok");
    server.stop();
    server.start();
    EXPECT_EQ(outcome("register-user", auth("b", "ANN@example.org")), "username-exists");
    EXPECT_EQ(outcome("add-requesting-device", auth("b", kAnn, "wrong-horse")), "auth-failure");
    EXPECT_EQ(outcome("add-requesting-device", auth("b")), "ok");
    EXPECT_THAT(onlyFileIn(".", ".sqlite3"), AllOf(HasSubstr(kAnn), Not(HasSubstr(kPassword))));
    EXPECT_EQ(server.post("/account/info", "<account-info/>", basic("velm", "guess")).status, 401);
}

TEST_F(Accounts, AFourthDeviceMustRemoveAnotherFirst) {
    ask("register-user", auth("a") + "<device-info name='Kitchen' model='Tablet'/>");
    for (const char* device : {"b", "c", "c"}) {
        EXPECT_EQ(outcome("add-requesting-device", auth(device)), "ok");
    }
    EXPECT_EQ(ask("add-requesting-device", auth("d"))["/err/max-devices-exceeded/@max"], "3");
    EXPECT_EQ(ask("account-info", auth("d"))["//devices/device[@did='a']/@name"], "Kitchen");
    EXPECT_THAT(ask("remove-device did='b'", auth("d")).all("//device/@did"), ElementsAre("a", "c"));
    EXPECT_EQ(outcome("add-requesting-device", auth("d")), "ok");
    EXPECT_EQ(outcome("make-rdid-current", auth("b")), "device-not-associated");
    EXPECT_EQ(outcome("make-rdid-current", auth("a")), "ok");
    EXPECT_THAT(ask("account-info", auth("d")).all("//device[@current='true']/@did"), ElementsAre("a"));
}

TEST_F(Accounts, AGeneratedOneIsRenamedOrMerged) {
    const std::string generated = auth("phone-0001", kGenerated, "phone-0001");
    ask("register-user", auth("a"));
    EXPECT_EQ(outcome("register-user", generated), "ok");
    EXPECT_EQ(outcome("modify-account", generated + "<username new='ann@example.org'/><password new='another-one'/>"),
              "username-exists");
    EXPECT_EQ(outcome("modify-account", generated + "<username new='bob@example.org'/><password new='another-one'/>"),
              "ok");
    EXPECT_EQ(outcome("account-info", auth("phone-0001", "bob@example.org", "another-one")), "ok");

    EXPECT_EQ(outcome("register-user", generated), "ok");
    const std::string source = std::string("<source user='") + kGenerated + "' pass='";
    EXPECT_EQ(outcome("merge-accounts", auth("a") + source + "wrong'/>"), "source-auth-failure");
    EXPECT_EQ(outcome("merge-accounts", auth("a") + source + "phone-0001'/>"), "ok");
    EXPECT_EQ(outcome("account-info", generated), "auth-failure");
}

TEST_F(Accounts, OnlyAGeneratedAccountIsMergedAway) {
    const std::string bob = auth("bobphone", "bob@example.com", "bobpass1");
    ask("register-user", auth("a"));
    ask("register-user", bob + "<device-info name='Bob phone' model='m'/>");
    ask("register-user", auth("phone-0001", kGenerated, "phone-0001"));
    // Knowing another's password is not enough to close that account.
    EXPECT_EQ(outcome("merge-accounts", auth("a") + "<source user='bob@example.com' pass='bobpass1'/>"),
              "source-auth-failure");
    EXPECT_EQ(ask("account-info", bob)["//device[@did='bobphone']/@name"], "Bob phone");
    EXPECT_EQ(outcome("merge-accounts", auth("a") + "<source user='" + kGenerated + "' pass='phone-0002'/>"),
              "source-auth-failure");
    EXPECT_EQ(outcome("account-info", auth("phone-0001", kGenerated, "phone-0001")), "ok");
}

TEST_F(Accounts, ANameIsAnAddressOrExactlyWhatTheApplicationMakes) {
    for (const auto& [name, expected] : {
             std::pair{"QVAUTO01.0F8FAD5B-D9CB-469F-A165-70867728950E", "ok"},
             std::pair{"QVSOCL01.1042", "ok"},
             std::pair{"ABCDEFGH.x&#10;Subject: Urgent&#10;&#10;Click http://evil.invalid/", "invalid-email"},
             std::pair{"ABCDEFGH.x&#13;Bcc: all@example.com", "invalid-email"},
             std::pair{"ABCDEFGH.", "invalid-email"},
             std::pair{"ABCDEFGH.my device", "invalid-email"},
             std::pair{"abcdefgh.phone-0001", "invalid-email"},
             std::pair{"ann&#10;@example.org", "invalid-email"},
         }) {
        EXPECT_EQ(outcome("register-user", auth(name, name, kPassword)), expected) << name;
    }
    EXPECT_EQ(outcome("modify-account", auth("QVSOCL01.1042", "QVSOCL01.1042", kPassword) +
                                            "<username new='QVSOCL01.1042&#10;Subject: Urgent'/>"),
              "invalid-email");

    // As an earlier run, which took such names, left one behind.
    server.stop();
    AccountStore(server.dataDirectory() / "accounts.sqlite3").create("ABCDEFGH.x\nSubject: Urgent", kPassword);
    server.start();
    EXPECT_EQ(outcome("forgot-password-req user='ABCDEFGH.x&#10;Subject: Urgent'", ""), "auth-failure");
    EXPECT_FALSE(std::filesystem::exists(server.dataDirectory() / "outbox"));
}

TEST_F(Accounts, AForgottenPasswordIsReplacedThroughALetter) {
    ask("register-user", auth("a"));
    EXPECT_EQ(outcome("forgot-password-req user='nobody@example.org'", ""), "auth-failure");
    EXPECT_EQ(ask("forgot-password-req user='ann@example.org'", "").nameOf("/*"), "forgot-password-resp");
    const std::string letter = onlyFileIn("outbox", ".eml");
    EXPECT_THAT(openToOthersIn("outbox"), IsEmpty());
    const std::string token = std::string(trimmed(letter.substr(letter.find("token="))));
    EXPECT_THAT(server.post("/new-password", token + "&password=" + percentEncoded("密码好")).body,
                HasSubstr("too short"));
    const std::string form = token + "&password=brand-new";
    EXPECT_EQ(server.post("/new-password", form).status, 200);
    EXPECT_EQ(server.post("/new-password", form).status, 403);
    EXPECT_EQ(outcome("account-info", auth("a", kAnn, "brand-new")), "ok");
}

TEST_F(Accounts, AVoiceIsDownloadedWithItsTicketAndCanBeResumed) {
    ask("register-user", auth("a"));
    const Xml catalogue = ask("voice-font-list-req", auth("a"));
    const std::string voice = "/voice-font-list-resp/voice-font-product[desc/@title]/voice-fonts/voice-font[@id='1']";
    const HttpReply preview = server.get(targetOf(catalogue[voice + "/@preview"]));
    EXPECT_THAT(preview.body, StartsWith("RIFF"));
    EXPECT_THAT(server.get(targetOf(catalogue[voice + "/@icon"])).body, StartsWith("\x89PNG"));
    EXPECT_EQ(
        server
            .get(targetOf(catalogue[voice + "/@preview"]), {{"If-Modified-Since", preview.headers.at("last-modified")}})
            .status,
        304);

    EXPECT_EQ(outcome("voice-font-download-req", auth("a") + "<voice-font id='99'/>"), "no-such-voice");
    const Xml ticket = ask("voice-font-download-req", auth("a") + "<voice-font id='1'/>");
    const std::string archive = targetOf(ticket["//voice-font/@href"]);
    Tokens headers = basic("a", ticket["//voice-font/@token"]);
    EXPECT_THAT(server.get(archive).headers["www-authenticate"], StartsWith("Basic"));
    EXPECT_EQ(server.get("/voices/archives/voice-2.zip", headers).status, 401);
    EXPECT_EQ(server.get("/voices/icons/..%2Farchives%2Fvoice-2.zip").status, 404);
    const std::string whole = server.get(archive, headers).body;
    HttpReply head = server.send("HEAD", archive, "", headers);
    EXPECT_EQ(head.headers["content-length"], catalogue[voice + "/@size"]);
    EXPECT_EQ(head.headers["content-md5"], base64(md5(whole)));
    headers["Range"] = "bytes=1000-";
    HttpReply rest = server.get(archive, headers);
    EXPECT_EQ(rest.status, 206);
    EXPECT_THAT(rest.headers["content-range"], StartsWith("bytes 1000-"));
    EXPECT_TRUE(rest.body == whole.substr(1000));
    headers["Range"] = "bytes=99999999-";
    EXPECT_EQ(server.get(archive, headers).status, 416);

    const auto updates = [&](const std::string& version) {
        return ask("voice-font-updates-req", auth("a") + "<voice-font id='1' version='" + version + "'/>")
            .all("//voice-font-update/@href");
    };
    EXPECT_THAT(server.get(targetOf(updates("1").at(0))).body, StartsWith("PK"));
    EXPECT_THAT(updates("2"), IsEmpty());
}

TEST_F(Accounts, AMemberOfTheSocialNetworkLogsInAndChecksIn) {
    const std::string dialog = "/social/dialog/oauth?client_id=740100200300400&state=s1&redirect_uri=";
    const std::string own = dialog + "fb740100200300400prod://authorize";
    EXPECT_THAT(server.get(own).body, HasSubstr("<form"));
    EXPECT_EQ(server.post(dialog + "http://740100200300400.example/", "user=Ann&password=x").status, 400);
    EXPECT_THAT(server.post(own, "cancel=1").headers["location"], HasSubstr("#error=access_denied"));
    const std::string answer = server.post(own, "user=Ann&password=x").headers["location"];
    EXPECT_THAT(answer,
                MatchesRegex("fb740100200300400prod://authorize#access_token=[0-9a-f]+&expires_in=[0-9]+&state=s1"));
    EXPECT_THAT(server.post(own, "user=Ann&password=y").body, HasSubstr("wrong"));

    const std::string token = split(answer, "=&")[1];
    const auto graph = [&](const std::string& path) {
        return server.get("/social/graph/" + path + "&access_token=" + token).body;
    };
    EXPECT_THAT(server.get("/social/graph/me?access_token=forged").body, HasSubstr("OAuthException"));
    EXPECT_THAT(graph("me?fields=id,third_party_id"), HasSubstr("third_party_id"));
    EXPECT_THAT(graph("search?type=place&distance=50&center=" + text(SampleTown::kCafe.point)),
                AllOf(HasSubstr(SampleTown::kCafe.name), Not(HasSubstr(SampleTown::kMuseum.name))));
    const std::string publication = "&appID=740100200300400&action=checkin&lat=36.5&lon=-122.5&name=Fish%20%26%20Chips";
    EXPECT_EQ(server.post("/publish", "token=forged" + publication).status, 403);
    EXPECT_EQ(server.post("/publish", "token=" + token + publication).status, 200);
    EXPECT_THAT(server.post("/social/graph/me/checkins", "place=1&message=Here&access_token=" + token).body,
                HasSubstr("\"id\""));
    EXPECT_THAT(graph("search?type=checkin"),
                AllOf(HasSubstr("Fish & Chips"), HasSubstr("\"Here\""), HasSubstr("\"Ann\"")));
}

TEST_F(Accounts, FeedbackAndLogsAreKeptForTheOperator) {
    const std::string feedback = "email=ann%40example.org&message=" + std::string(20000, 'x');
    Tokens headers = basic("feedback", "c4e3b1f7a2d9e0c5b3f4e1d7c2a9b0e3");
    headers["Content-Type"] = "application/x-www-form-urlencoded;charset=\"UTF-8\"";
    EXPECT_EQ(server.post("/feedback", feedback).status, 401);
    EXPECT_EQ(server.post("/feedback", feedback, headers).status, 200);
    EXPECT_THAT(onlyFileIn("feedback", ".txt"), StartsWith("email: ann@example.org\nmessage: xxx"));
    // A field of one line that brings more would forge fields of its own; the message may take many.
    for (const char* forged : {"realname=Bob%0Aemail%3A%20forged%40example.org", "topic=Maps%0D%0Atopic%3A%20forged"}) {
        EXPECT_EQ(server.post("/feedback", std::string(forged) + "&email=ann%40example.org&message=hi", headers).status,
                  400)
            << forged;
    }
    std::filesystem::remove_all(server.dataDirectory() / "feedback");
    EXPECT_EQ(server.post("/feedback", "realname=Ann&message=Turn%20left%0Aemail%3A%20more", headers).status, 200);
    EXPECT_EQ(onlyFileIn("feedback", ".txt"), "realname: Ann\nmessage: Turn left\nemail: more\n");
    EXPECT_THAT(openToOthersIn("feedback"), IsEmpty());

    headers = basic("admin", "bluestoke7316");
    headers["Content-Type"] = "multipart/form-data; boundary=\"B\"";
    const auto report = [&](const std::string& field, const std::string& value) {
        return server
            .post("/log-reports/device",
                  "--B\r\nContent-Disposition: form-data; name=\"" + field + "\"\r\n\r\n" + value +
                      "\r\n--B\r\nContent-Disposition: form-data; name=\"./*\"; "
                      "filename=\"../x.bin\"\r\n\r\nLOG\r\n--B--\r\n",
                  headers)
            .status;
    };
    EXPECT_EQ(report("message", "Wrong turn"), 200);
    EXPECT_EQ(onlyFileIn("log-reports", ".bin"), "LOG");
    EXPECT_EQ(onlyFileIn("log-reports", ".txt"), "message: Wrong turn\n");
    EXPECT_THAT(openToOthersIn("log-reports"), IsEmpty());
    // Refused before the log is kept, so that none lies there without its letter.
    EXPECT_EQ(report("destination", "High St\ntopic: forged"), 400);
    EXPECT_EQ(onlyFileIn("log-reports", ".bin"), "LOG");
}

/// The most the server's process has held in memory so far.
size_t peakResidentBytes(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            return std::stoul(line.substr(line.find_first_of("0123456789"))) * 1024;
        }
    }
    return 0;
}

TEST_F(Accounts, ALargeUsageLogIsTakenWithoutBeingParsedAndNothingElseIsThatLarge) {
    constexpr size_t kLogBytes = 16 << 20;
    constexpr size_t kEvents = kLogBytes / 4;
    std::string events;
    events.reserve(kLogBytes);
    for (size_t event = 0; event < kEvents; ++event) {
        events += "<e/>";
    }
    const Tokens login = basic("velm", "local-accounts");
    [[maybe_unused]] const size_t before = peakResidentBytes(server.processId());
    const HttpReply log = server.post(
        "/account/", "<?xml version=\"1.0\"?>\n<!-- usage -->\n<log uuid=\"1\">" + events + "</log>", login);
    EXPECT_EQ(log.status, 200);
    EXPECT_THAT(log.body, HasSubstr("<ok/>"));
#if !__has_feature(address_sanitizer)
    // Parsed as a tree, such a body takes many times its size; taken as it came, a few times at most. The sanitizer's
    // allocator keeps freed blocks back and pads each, so there the figure says nothing.
    EXPECT_LT(peakResidentBytes(server.processId()) - before, 4 * kLogBytes);
#endif

    EXPECT_EQ(server.post("/account/", "<account-info>" + events + "</account-info>", login).status, 413);
}

TEST(OperatorLetters, AWriteThatFailsLeavesNothingHalfWritten) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velm-letters-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The disk is full beneath the first; the second's name is taken by a folder.
    std::filesystem::create_symlink("/dev/full", folder / "full.txt.part");
    std::filesystem::create_directories(folder / "taken.txt" / "inside");
    for (const auto& [name, cause] :
         {std::pair{"full.txt", std::errc::no_space_on_device}, std::pair{"taken.txt", std::errc::is_a_directory}}) {
        try {
            writeFile(folder / name, "message: Wrong turn\n");
            ADD_FAILURE() << name << " was written";
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code(), cause) << name;
        } catch (const std::exception& error) {
            ADD_FAILURE() << name << ": " << error.what();
        }
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        left.push_back(entry.path().filename());
    }
    std::filesystem::remove_all(folder);
    EXPECT_THAT(left, ElementsAre("taken.txt"));
}

TEST_F(Accounts, AStartClearsWhatAKilledRunLeftHalfWrittenButNotWhatAnotherIsWriting) {
    const std::filesystem::path data = server.dataDirectory();
    for (const char* folder : {"feedback", "log-reports", "outbox"}) {
        std::filesystem::create_directories(data / folder);
    }
    const std::filesystem::path elsewhere = data / "elsewhere.txt";
    std::ofstream(elsewhere) << "kept";
    for (const char* name : {"feedback/killed.txt.part", "log-reports/killed.bin.part", "outbox/killed.eml.part",
                             "feedback/whole.txt", "feedback/writing.txt.part"}) {
        std::ofstream(data / name) << "half";
    }
    std::filesystem::create_symlink(elsewhere, data / "feedback/link.txt.part");
    // As a run of the services that shares the folder holds a file while it writes it.
    const int writing = ::open((data / "feedback/writing.txt.part").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_TRUE(lockWhileWriting(writing, data / "feedback/writing.txt.part"));

    server.stop();
    server.start();
    ::close(writing);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        if (!std::filesystem::is_directory(entry.symlink_status())) {
            left.push_back(entry.path().lexically_relative(data));
        }
    }
    EXPECT_THAT(left, IsSupersetOf({"feedback/whole.txt", "feedback/writing.txt.part", "feedback/link.txt.part"}));
    EXPECT_THAT(left, Not(Contains(EndsWith("killed.txt.part"))));
    EXPECT_THAT(left, Not(AnyOf(Contains("log-reports/killed.bin.part"), Contains("outbox/killed.eml.part"))));
    EXPECT_EQ(readFile(elsewhere), "kept");
}

TEST(OperatorLetters, AWriterHearsThatItsFileWasClearedBeforeItLockedIt) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("velm-aside-" + std::to_string(getpid()) + ".part");
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    removeIfAbandoned(file);
    errno = 0;
    EXPECT_FALSE(lockWhileWriting(descriptor, file));
    EXPECT_EQ(errno, ENOENT);
    ::close(descriptor);
}

TEST(OperatorLetters, AWriterWhoseFileIsClearedBeforeItIsLockedMakesItAgainAndHoldsIt) {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / ("velm-made-" + std::to_string(getpid()) + ".XXXXXX")).string();
    // As a start of the services that shares the folder clears each file the moment it is made, up to a count.
    const auto clearedTimes = [&](int clearings) {
        std::vector<std::filesystem::path> made;
        const int descriptor = makeLockedWhileWriting([&](std::filesystem::path& file) {
            std::string name = pattern;
            const int madeDescriptor = ::mkstemp(name.data());
            file = name;
            made.push_back(file);
            if (static_cast<int>(made.size()) <= clearings) {
                removeIfAbandoned(file);
            }
            return madeDescriptor;
        });
        const int error = errno;
        return std::tuple{descriptor, error, made};
    };

    const auto [held, heldError, madeTwice] = clearedTimes(1);
    ASSERT_GE(held, 0);
    ASSERT_EQ(madeTwice.size(), 2);
    removeIfAbandoned(madeTwice.back());
    EXPECT_TRUE(std::filesystem::exists(madeTwice.back()));
    ::close(held);
    std::filesystem::remove(madeTwice.back());

    const auto [none, error, madeEachTime] = clearedTimes(std::numeric_limits<int>::max());
    EXPECT_EQ(none, -1);
    EXPECT_EQ(error, ENOENT);
    EXPECT_THAT(madeEachTime, Each(ResultOf([](const auto& file) { return std::filesystem::exists(file); }, false)));
}

TEST_F(Accounts, TheOperatorSuppliesAdvertisementsAndConfigurationUpdates) {
    std::filesystem::create_directory(server.dataDirectory() / "ads");
    for (const char* name : {"ads/ads.xml", "ads/7.png", "config.enc"}) {
        std::ofstream(server.dataDirectory() / name) << name;
    }
    EXPECT_EQ(server.get("/ads/list?application=velm").body, "ads/ads.xml");
    EXPECT_EQ(server.get("/ads/banners/7.png").body, "ads/7.png");
    EXPECT_EQ(server.get("/ads/banners/../config.enc").status, 404);
    EXPECT_EQ(server.get("/config.enc").body, "config.enc");
}

} // namespace
