#include "KTPlatform/RunLoop.h"
#include "KTPlatform/Storage.h"
#include "KTPlatform/desktop/Contacts.h"
#include "KTPlatform/desktop/Credentials.h"
#include "KTPlatform/desktop/SingleInstance.h"
#include "tests/support/desktop/TestDesktop.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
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

TEST(SingleInstance, OneProcessHasAHomeWhateverItsRuntimeFolder) {
    const PrivateFolders folders;
    ASSERT_TRUE(folders.isReady);
    const auto first = SingleInstance::claim({});
    ASSERT_TRUE(first);

    const QTemporaryDir otherRuntime;
    QFile::setPermissions(otherRuntime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", otherRuntime.path().toUtf8());
    EXPECT_FALSE(SingleInstance::claim({}));
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(SingleInstance::claim({}));
}

/// The system call that a thread of this process is blocked in, as the kernel reports it, read afresh each time:
/// the status stays open, so that it can be read with no descriptor to spare.
class BlockedThread {
public:
    /// Waits for a thread of this process to block in `call`, and follows that thread from then on.
    explicit BlockedThread(long call) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (m_status < 0 && std::chrono::steady_clock::now() < deadline) {
            for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
                const int status = open((thread.path() / "syscall").c_str(), O_RDONLY | O_CLOEXEC);
                if (status >= 0 && callOf(status) == call) {
                    m_status = status;
                    break;
                }
                if (status >= 0) {
                    close(status);
                }
            }
            std::this_thread::sleep_for(kPoll);
        }
    }
    BlockedThread(const BlockedThread&) = delete;
    BlockedThread& operator=(const BlockedThread&) = delete;
    ~BlockedThread() {
        if (m_status >= 0) {
            close(m_status);
        }
    }

    bool isFound() const { return m_status >= 0; }

    /// False when the thread has not blocked in `call` within the patience.
    bool waitFor(long call) const {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (callOf(m_status) != call) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(kPoll);
        }
        return true;
    }

private:
    static constexpr auto kPatience = std::chrono::seconds(5);
    static constexpr auto kPoll = std::chrono::milliseconds(1);
    /// A thread that runs, or is blocked outside any system call.
    static constexpr long kNoCall = -1;

    static long callOf(int status) {
        std::array<char, 256> text{};
        if (pread(status, text.data(), text.size() - 1, 0) <= 0 || !std::isdigit(static_cast<unsigned char>(text[0]))) {
            return kNoCall;
        }
        return std::strtol(text.data(), nullptr, 10);
    }

    int m_status = -1;
};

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
    // A descriptor is held ready for the next call only while the first waits for that call.
    const BlockedThread receiver(SYS_accept4);
    ASSERT_TRUE(receiver.isFound());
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
        // It has looked for the next call, found no descriptor for it, and pauses. A failure is told only once
        // descriptors are back, as telling it needs some.
        const bool pauses = receiver.waitFor(SYS_clock_nanosleep);
        setrlimit(RLIMIT_NOFILE, &usual);
        EXPECT_TRUE(pauses);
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
    auto claimed = SingleInstance::claim({});
    ASSERT_TRUE(claimed);
    EXPECT_FALSE(SingleInstance::claim({}));
    EXPECT_EQ(fs::status(fallback).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(SingleInstance::send("quorvelgpsvelm://dest?name=A"));
    claimed.reset();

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
