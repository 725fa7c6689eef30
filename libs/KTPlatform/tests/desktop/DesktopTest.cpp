#include "KTPlatform/RunLoop.h"
#include "KTPlatform/Storage.h"
#include "KTPlatform/desktop/Contacts.h"
#include "KTPlatform/desktop/Credentials.h"
#include "KTPlatform/desktop/SingleInstance.h"
#include "tests/support/desktop/TestDesktop.h"

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace KTPlatform {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

TEST(Desktop, NeverOpensALocalFileOrAnOption) {
    for (const char* address : {"file:///etc/passwd", "/etc/passwd", "--manual", ""}) {
        EXPECT_FALSE(Desktop::current().openURL(address)) << address;
    }
}

TEST(Desktop, AMailsTextCannotAddFieldsToIt) {
    Testing::TestDesktop desktop;
    EXPECT_TRUE(desktop.composeMail("Café", "a&bcc=x\n"));
    EXPECT_THAT(desktop.openedURLs, ElementsAre("mailto:?subject=Caf%C3%A9&body=a%26bcc%3Dx%0A"));
}

TEST(Credentials, WithoutAKeyringTheyLieInAFileThatOnlyTheOwnerReads) {
    const QTemporaryDir home;
    ASSERT_TRUE(Storage::setHomeDirectory(home.path().toStdString()));

    EXPECT_TRUE(Credentials::write("Username", "ada"));
    EXPECT_TRUE(Credentials::write("Password", "se\"cret\n"));
    EXPECT_EQ(Credentials::read("Password"), "se\"cret\n");
    EXPECT_FALSE(QFile::permissions(home.filePath("credentials.json")) & (QFile::ReadGroup | QFile::ReadOther));

    EXPECT_TRUE(Credentials::write("Password", ""));
    EXPECT_EQ(Credentials::read("Password"), "");
    EXPECT_EQ(Credentials::read("Username"), "ada");
}

/// A home and a runtime folder of the test's own, both of which only this user can enter.
struct PrivateFolders {
    PrivateFolders() {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        isReady = Storage::setHomeDirectory(home.path().toStdString());
    }
    PrivateFolders(const PrivateFolders&) = delete;
    PrivateFolders& operator=(const PrivateFolders&) = delete;
    ~PrivateFolders() { qunsetenv("XDG_RUNTIME_DIR"); }

    const QTemporaryDir home;
    const QTemporaryDir runtime;
    bool isReady = false;
};

TEST(SingleInstance, ASecondLaunchHandsItsLinkToTheFirst) {
    const PrivateFolders folders;
    ASSERT_TRUE(folders.isReady);
    std::string received;
    auto first = SingleInstance::claim([&](const std::string& message) {
        received = message;
        RunLoop::quit();
    });
    ASSERT_TRUE(first);

    EXPECT_FALSE(SingleInstance::claim({}));
    ASSERT_TRUE(SingleInstance::send("quorvelgpsvelm://dest?name=A"));
    RunLoop::run();
    EXPECT_EQ(received, "quorvelgpsvelm://dest?name=A");

    EXPECT_FALSE(SingleInstance::send(std::string(SingleInstance::kLongestMessage + 1, 'x')));

    first.reset();
    EXPECT_FALSE(SingleInstance::send("anyone?"));
    EXPECT_TRUE(SingleInstance::claim({}));
}

TEST(SingleInstance, GoesOnListeningOnceDescriptorsRunOutForAWhile) {
    const PrivateFolders folders;
    ASSERT_TRUE(folders.isReady);
    std::vector<std::string> received;
    auto first = SingleInstance::claim([&](const std::string& message) {
        received.push_back(message);
        RunLoop::quit();
    });
    ASSERT_TRUE(first);
    constexpr int kPatienceMs = 5'000;
    // Long enough for the first to look for the next call, and find no descriptor for it.
    constexpr auto kWithoutDescriptors = std::chrono::milliseconds(300);
    const auto receiveOne = [] {
        const RunLoop::TimerId patience = RunLoop::addTimer(kPatienceMs, [] { RunLoop::quit(); });
        RunLoop::run();
        RunLoop::removeTimer(patience);
    };
    // Once before the descriptors run out, as the sanitizers need one the first time that they meet a type.
    ASSERT_TRUE(SingleInstance::send("quorvelgpsvelm://dest?name=A"));
    receiveOne();

    struct stat homeStatus {};
    ASSERT_EQ(stat(folders.home.path().toUtf8().constData(), &homeStatus), 0);
    const std::string socketPath = folders.runtime.path().toStdString() + "/velm/" + std::to_string(homeStatus.st_dev) +
                                   "-" + std::to_string(homeStatus.st_ino) + ".socket";
    sockaddr_un address{AF_UNIX, {}};
    socketPath.copy(address.sun_path, sizeof(address.sun_path) - 1);
    rlimit usual{};
    getrlimit(RLIMIT_NOFILE, &usual);
    {
        const int caller = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        // No descriptor is left from here on: the first answers the call with the one that it holds ready, and then
        // has none for the next.
        const rlimit none{0, usual.rlim_max};
        setrlimit(RLIMIT_NOFILE, &none);
        EXPECT_EQ(connect(caller, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        const std::string_view message = "quorvelgpsvelm://dest?name=B";
        EXPECT_GT(::send(caller, message.data(), message.size(), MSG_NOSIGNAL), 0);
        receiveOne();
        std::this_thread::sleep_for(kWithoutDescriptors);
        setrlimit(RLIMIT_NOFILE, &usual);
        close(caller);
    }

    ASSERT_TRUE(SingleInstance::send("quorvelgpsvelm://dest?name=C"));
    receiveOne();
    EXPECT_THAT(received, ElementsAre("quorvelgpsvelm://dest?name=A", "quorvelgpsvelm://dest?name=B",
                                      "quorvelgpsvelm://dest?name=C"));
}

TEST(SingleInstance, LivesInAFolderThatOnlyItsUserCanEnter) {
    namespace fs = std::filesystem;
    const QTemporaryDir home;
    const QTemporaryDir runtime;
    const QTemporaryDir temporary;
    ASSERT_TRUE(Storage::setHomeDirectory(home.path().toStdString()));
    const fs::path fallback = temporary.path().toStdString() + "/velm-" + std::to_string(getuid());
    qputenv("TMPDIR", temporary.path().toUtf8());

    // A runtime folder that others may enter is no place for it; nor is a folder left open to others at the fallback.
    fs::permissions(runtime.path().toStdString(), fs::perms::all);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    fs::create_directory(fallback);
    fs::permissions(fallback, fs::perms::all);
    EXPECT_TRUE(SingleInstance::claim({}));
    EXPECT_TRUE(fs::is_empty(runtime.path().toStdString()));
    EXPECT_TRUE(fs::is_empty(fallback));

    fs::remove(fallback);
    const auto claimed = SingleInstance::claim({});
    ASSERT_TRUE(claimed);
    EXPECT_FALSE(SingleInstance::claim({}));
    EXPECT_EQ(fs::status(fallback).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(SingleInstance::send("quorvelgpsvelm://dest?name=A"));

    fs::permissions(runtime.path().toStdString(), fs::perms::owner_all);
    const auto inRuntime = SingleInstance::claim({});
    ASSERT_TRUE(inRuntime);
    const fs::path folder = runtime.path().toStdString() + "/velm";
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_FALSE(fs::is_empty(folder));
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("TMPDIR");
}

TEST(Contacts, ReadsFoldedEscapedAndLabelledCardsAndSkipsOneCutShort) {
    const std::vector<Contact> contacts = parseVCards("BEGIN:VCARD\r\n"
                                                      "FN:Dr Zoë Lee\r\n"
                                                      "N:Lee;Zoë;;;\r\n"
                                                      "item1.ADR;TYPE=WORK;LABEL=\"a:b\":;;12 Ma\r\n"
                                                      " in St\\, Unit 4\\;B;Springfield;CA;95060;USA\r\n"
                                                      "TEL;TYPE=\"voice,home\":tel:555-0100\r\n"
                                                      "END:VCARD\r\n"
                                                      "begin:vcard\norg:Acme;Sales\nend:vcard\n"
                                                      "BEGIN:VCARD\nFN:Cut short");
    ASSERT_EQ(contacts.size(), 2U);
    EXPECT_THAT(contacts[0],
                FieldsAre("Zoë", "Lee", "",
                          ElementsAre(FieldsAre("work", "12 Main St, Unit 4;B", "Springfield", "CA", "95060", "USA")),
                          ElementsAre(FieldsAre("home", "555-0100"))));
    EXPECT_EQ(contacts[1].organisation, "Acme");
}

} // namespace
} // namespace KTPlatform
