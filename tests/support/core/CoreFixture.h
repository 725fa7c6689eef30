#pragma once

#include "KTCore/system/Console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Testing {

using Condition = std::function<bool()>;

/// The date at which each test's clock starts: 2024-06-15 12:00:00 UTC.
inline constexpr int kStartDate = 1718452800;
inline constexpr int kDefaultSkipLimitMs = 10 * 60 * 1000;

/// Moves the frozen clock by exactly that much, running posted calls and each timer at its moment.
/// It does not wait for other threads.
void advance(int durationMs);

/// Runs the main loop until the condition holds. While nothing is under way the clock skips from timer to
/// timer, up to the limit; while tasks or transfers are, it moves no faster than real time. Fails the test,
/// and returns false, when the condition is not met in ample real time.
bool runUntil(const Condition& condition, int skipLimitMs = kDefaultSkipLimitMs);

/// Like runUntil(), but the clock stands still, so no timer fires: not even the one with which a new task
/// queue starts. For waiting on other threads without risking a time-out.
bool waitUntil(const Condition& condition);

/// Runs the main loop until no task, transfer or posted call is left. The clock moves a few milliseconds,
/// enough for new task queues to start.
void settle();

/// Keeps the console's lines, as standard output would show them, and hides them from older delegates.
class LogCapture : private KTCore::Console::Delegate {
public:
    LogCapture();
    ~LogCapture() override;

    std::vector<std::string> lines() const;
    /// All lines, each ended by a line feed.
    std::string text() const;

private:
    bool onPrint(KTCore::Console::PrintType type, const char* text, const char* category, const char* file,
                 int line) override;

    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

/// A temporary home, the core library started, the clock frozen at kStartDate and the network reported as
/// reachable. The work is done in the constructor and destructor, so it
/// surrounds the members and SetUp() of a derived fixture.
class CoreFixture : public testing::Test {
protected:
    CoreFixture();
    ~CoreFixture() override;

    const std::filesystem::path& home() const { return m_home; }
    /// Writes below the home, creating folders as needed, and returns the full path.
    std::filesystem::path writeFile(const std::filesystem::path& path, std::string_view contents) const;
    /// Reads below the home; empty when the file is missing.
    std::string readFile(const std::filesystem::path& path) const;

    static void advance(int durationMs) { Testing::advance(durationMs); }
    static bool runUntil(const Condition& condition, int skipLimitMs = kDefaultSkipLimitMs) {
        return Testing::runUntil(condition, skipLimitMs);
    }
    static bool waitUntil(const Condition& condition) { return Testing::waitUntil(condition); }
    static void settle() { Testing::settle(); }

private:
    std::filesystem::path m_home;
};

} // namespace Testing
