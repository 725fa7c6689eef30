#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace Testing {
namespace {

namespace fs = std::filesystem;

/// A folder of its own, and a socket there on which a desktop's message bus would listen.
class FakeBus {
public:
    FakeBus() {
        constexpr int kBacklog = 8;
        std::string folder = fs::temp_directory_path() / "velm-desktop-XXXXXX";
        if (!mkdtemp(folder.data())) {
            throw std::runtime_error("cannot create " + folder);
        }
        m_folder = folder;
        sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
        if (socketPath().size() >= sizeof address.sun_path) {
            throw std::runtime_error("too long a path for a socket: " + socketPath());
        }
        socketPath().copy(address.sun_path, sizeof address.sun_path - 1);
        m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, kBacklog) != 0) {
            throw std::runtime_error("cannot listen on " + socketPath());
        }
    }

    ~FakeBus() {
        close(m_listener);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    fs::path folder() const { return m_folder; }
    std::string socketPath() const { return m_folder / "bus"; }

    /// Hangs up on whoever has connected since the last call, at once, so that none waits for an answer. Counts them.
    int hangUp() const {
        int callers = 0;
        for (int connection; (connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++callers) {
            close(connection);
        }
        return callers;
    }

private:
    fs::path m_folder;
    int m_listener = -1;
};

// A desktop names its input method in the environment, and the toolkit would load it and connect to its bus. Test
// runs must neither talk to the desktop of whoever runs them nor depend on it.
TEST(Desktop, ItsInputMethodIsLeftAloneByTheRandomUser) {
    const FakeBus bus;
    const fs::path programs = bus.folder() / "bin";
    fs::create_directory(programs);
    const fs::path daemon = programs / "ibus-daemon";
    std::ofstream(daemon) << "#!/bin/sh\n";
    fs::permissions(daemon, fs::perms::owner_all);
    const fs::path addressFile = bus.folder() / "address";
    std::ofstream(addressFile) << "IBUS_ADDRESS=unix:path=" << bus.socketPath() << "\nIBUS_DAEMON_PID=" << getpid()
                               << '\n';
    const char* path = std::getenv("PATH");

    ChildProcess monkey({"QT_IM_MODULE=ibus", "IBUS_ADDRESS_FILE=" + addressFile.string(),
                         "PATH=" + programs.string() + ':' + (path ? path : "/usr/bin:/bin"), "VELM_MONKEY_STEPS=1",
                         fs::read_symlink("/proc/self/exe"), "--gtest_filter=Monkey.CannotBreakTheTablet"});

    constexpr auto kPollInterval = std::chrono::milliseconds(20);
    int callers = 0;
    while (!monkey.hasEnded()) {
        callers += bus.hangUp();
        std::this_thread::sleep_for(kPollInterval);
    }
    EXPECT_EQ(monkey.wait(), 0) << monkey.output();
    EXPECT_NE(monkey.output().find("[  PASSED  ] 1 test"), std::string::npos) << monkey.output();
    EXPECT_EQ(callers + bus.hangUp(), 0);
}

} // namespace
} // namespace Testing
