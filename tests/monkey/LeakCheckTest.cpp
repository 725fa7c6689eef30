#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>

namespace Testing {
namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELM_CHECKS_LEAKS 1
#endif
#endif

// Two sizes, to tell the reports apart: GLib's per-thread cache, and a block of our own.
constexpr std::size_t kGlibBlock = 2032;
constexpr std::size_t kOurBlock = 2024;

// Where a lost block passes, so that the compiler keeps its allocation.
void* volatile g_lost = nullptr;

// Each block is lost on a thread that ends, so that no stale copy of its address stays on a stack that is scanned.
void loseOnAThread(void* (*allocate)(std::size_t), std::size_t size) {
    std::thread([allocate, size] {
        g_lost = allocate(size);
        g_lost = nullptr;
    }).join();
}

void* allocateOurOwn(std::size_t size) {
    return new char[size];
}

// Run only as the child of the test below: it loses a block through GLib's allocator, which Qt loads, and one of
// its own.
TEST(LeakCheck, DISABLED_LosesABlockOfEach) {
    void* glib = dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(glib, nullptr) << "GLib is not loaded";
    auto* gMalloc0 = reinterpret_cast<void* (*)(std::size_t)>(dlsym(glib, "g_malloc0"));
    ASSERT_NE(gMalloc0, nullptr);
    loseOnAThread(gMalloc0, kGlibBlock);
    loseOnAThread(allocateOurOwn, kOurBlock);
}

TEST(LeakCheck, LetsGlibsThreadCachePassAndReportsOurOwnLeaks) {
#ifndef VELM_CHECKS_LEAKS
    GTEST_SKIP() << "Built without the leak checker";
#endif
    ChildProcess leaker({"ASAN_OPTIONS=detect_leaks=1", std::filesystem::read_symlink("/proc/self/exe"),
                         "--gtest_also_run_disabled_tests", "--gtest_filter=LeakCheck.DISABLED_LosesABlockOfEach"});
    EXPECT_NE(leaker.wait(), 0);
    const std::string output = leaker.output();
    EXPECT_NE(output.find("[       OK ] LeakCheck.DISABLED_LosesABlockOfEach"), std::string::npos) << output;
    EXPECT_NE(output.find("Direct leak of " + std::to_string(kOurBlock) + " byte(s)"), std::string::npos) << output;
    EXPECT_EQ(output.find(std::to_string(kGlibBlock) + " byte(s)"), std::string::npos) << output;
    // The sanitizer names the suppressions that it used.
    EXPECT_NE(output.find("^g_malloc0$"), std::string::npos) << output;
}

} // namespace
} // namespace Testing
