#include "tests/support/core/CoreFixture.h"

#include "KTCore/Core.h"
#include "KTPlatform/Clock.h"
#include "KTPlatform/Reachability.h"
#include "KTPlatform/RunLoop.h"
#include "KTPlatform/Storage.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Testing {
namespace {

namespace Clock = KTPlatform::Clock;
namespace RunLoop = KTPlatform::RunLoop;

/// Only a failing test ever uses this up.
constexpr std::chrono::seconds kPatience{60};
/// Conditions may depend on threads that never wake the main loop, so they are looked at this often.
constexpr int kLookIntervalMs = 5;

/// Alternates passes of the main loop with `idle` until the condition holds.
bool drive(const Condition& condition, const std::function<void()>& idle) {
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ADD_FAILURE() << "The awaited condition never came true";
            return false;
        }
        if (!RunLoop::runPending()) {
            idle();
        }
    }
    return true;
}

void runUntilQuiet() {
    // Bounded, because a call may post itself again for ever.
    constexpr int kMaxPasses = 1000;
    for (int pass = 0; pass < kMaxPasses && RunLoop::runPending(); ++pass) {
    }
}

std::filesystem::path makeTemporaryFolder() {
    std::string pattern = std::filesystem::temp_directory_path() / "velm-test-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        throw std::system_error(errno, std::generic_category(), pattern);
    }
    return pattern;
}

} // namespace

void advance(int durationMs) {
    runUntilQuiet();
    while (durationMs > 0) {
        const int stepMs = std::min(durationMs, RunLoop::msUntilNextTimer().value_or(durationMs));
        Clock::advance(stepMs);
        durationMs -= stepMs;
        runUntilQuiet();
    }
}

bool runUntil(const Condition& condition, int skipLimitMs) {
    return drive(condition, [&] {
        const bool idle = RunLoop::isIdle();
        // Work that has just ended may have met the condition without posting anything.
        if (condition()) {
            return;
        }
        const std::optional<int> nextTimerMs = RunLoop::msUntilNextTimer();
        if (idle && nextTimerMs && *nextTimerMs <= skipLimitMs) {
            skipLimitMs -= *nextTimerMs;
            Clock::advance(*nextTimerMs);
            return;
        }
        const int stepMs = std::min(kLookIntervalMs, nextTimerMs.value_or(kLookIntervalMs));
        if (!RunLoop::waitForWork(stepMs)) {
            Clock::advance(stepMs);
        }
    });
}

bool waitUntil(const Condition& condition) {
    return drive(condition, [] { RunLoop::waitForWork(kLookIntervalMs); });
}

void settle() {
    constexpr int kMaxRounds = 100;
    for (int round = 0; round < kMaxRounds; ++round) {
        if (!waitUntil(RunLoop::isIdle) || RunLoop::msUntilNextTimer().value_or(kLookIntervalMs) > 1) {
            return;
        }
        advance(1);
    }
}

LogCapture::LogCapture() {
    KTCore::Console::addDelegate(this);
}

LogCapture::~LogCapture() {
    KTCore::Console::removeDelegate(this);
}

std::vector<std::string> LogCapture::lines() const {
    const std::lock_guard lock(m_mutex);
    return m_lines;
}

std::string LogCapture::text() const {
    std::string joined;
    for (const std::string& line : lines()) {
        joined += line + '\n';
    }
    return joined;
}

bool LogCapture::onPrint(KTCore::Console::PrintType type, const char* text, const char* category, const char* file,
                         int line) {
    const std::lock_guard lock(m_mutex);
    m_lines.push_back(KTCore::Console::formatLine(type, text, category, file, line).str());
    return false;
}

CoreFixture::CoreFixture() : m_home(makeTemporaryFolder()) {
    EXPECT_TRUE(KTPlatform::Storage::setHomeDirectory(m_home));
    Clock::freeze(kStartDate);
    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::Broadband);
    EXPECT_TRUE(KTCore::initialize());
}

CoreFixture::~CoreFixture() {
    KTCore::shutdown();
    RunLoop::open();
    Clock::resume();
    std::error_code ignored;
    std::filesystem::remove_all(m_home, ignored);
}

std::filesystem::path CoreFixture::writeFile(const std::filesystem::path& path, std::string_view contents) const {
    std::filesystem::path fullPath = m_home / path;
    std::filesystem::create_directories(fullPath.parent_path());
    std::ofstream file(fullPath, std::ios::binary);
    EXPECT_TRUE(file << contents << std::flush) << fullPath;
    return fullPath;
}

std::string CoreFixture::readFile(const std::filesystem::path& path) const {
    std::ifstream file(m_home / path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace Testing
