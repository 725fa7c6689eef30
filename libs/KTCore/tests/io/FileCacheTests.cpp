#include "KTCore/Errors.h"
#include "KTCore/file/FileCache.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/system/MainThread.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/core/FullDisk.h"

#include <gmock/gmock.h>

#include <atomic>
#include <climits>
#include <fstream>
#include <thread>

using namespace KTCore;
using namespace std::string_literals;
namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

constexpr int kHeaderSize = 12;

class Cache : public Testing::CoreFixture {
protected:
    void open(int limit = 1000) {
        ASSERT_EQ(cache.open(File::Root::Home, "tiles", limit), ERROR_NONE);
        settle();
    }

    int add(const char* name, int fileSize, unsigned int value = 7) {
        MemoryStream payload(std::string(fileSize - kHeaderSize, 'x'));
        return cache.addFile(name, &payload, value);
    }

    /// The value and the payload, or the error.
    std::string read(const char* name) {
        Stream* stream = nullptr;
        unsigned int value = 0;
        if (const int error = cache.openFileRead(name, &stream, &value)) {
            return "error " + std::to_string(error);
        }
        return std::to_string(value) + ":" + adoptRef(stream)->readToEnd();
    }

    void age(const char* name, int hours) {
        fs::last_write_time(home() / "tiles" / name, fs::file_time_type::clock::now() - std::chrono::hours(hours));
    }

    static std::vector<std::string> namesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename());
        }
        return names;
    }

    std::pair<int64_t, int> sizeAndCount() const { return {cache.getSize(), cache.getCount()}; }

    std::vector<std::string> calls;
    FileCache cache;
};

TEST_F(Cache, StoresReplacesAndRemovesEntries) {
    EXPECT_EQ(add("a", 15), ERROR_NOT_OPEN);
    open();
    EXPECT_EQ(cache.open(File::Root::Home, "other", 5), ERROR_ALREADY_OPEN);

    add("a", 112);
    EXPECT_EQ(add("a", 15), ERROR_NONE);
    EXPECT_EQ(readFile("tiles/a"), "KTCF\1\0\0\0\7\0\0\0xxx"s);
    EXPECT_EQ(read("a"), "7:xxx");

    Stream* stream = nullptr;
    ASSERT_EQ(cache.openFileWrite("b", &stream, 9), ERROR_NONE);
    adoptRef(stream)->writeBytes("streamed");
    EXPECT_EQ(read("b"), "9:streamed");
    EXPECT_THAT(sizeAndCount(), testing::Pair(35, 2));

    EXPECT_EQ(cache.removeFile("a"), ERROR_NONE);
    EXPECT_EQ(cache.removeFile("a"), ERROR_FILE_ACCESS);
    EXPECT_THAT(sizeAndCount(), testing::Pair(20, 1));
}

TEST_F(Cache, ServesPlainFilesButNotCutHeadersOrForeignNames) {
    open();
    writeFile("tiles/plain", "no header");
    writeFile("tiles/cut", "KTCF\1");
    writeFile("secret", "outside");
    EXPECT_EQ(read("plain"), "1:no header");
    EXPECT_EQ(read("cut"), "error 1");
    EXPECT_EQ(read("../secret"), "error 4");
    EXPECT_EQ(add(".cache", 20), ERROR_FILE_ACCESS);
}

TEST_F(Cache, AFailedWriteLeavesNoEntry) {
    open();
    {
        const Testing::FullDisk disk(100);
        EXPECT_EQ(add("a", 200), ERROR_FAILED);
        Stream* stream = nullptr;
        cache.openFileWrite("b", &stream, 0);
        EXPECT_FALSE(adoptRef(stream)->writeBytes(std::string(200, 'x')));
    }
    EXPECT_FALSE(cache.doesExist("a") || cache.doesExist("b"));
    EXPECT_THAT(sizeAndCount(), testing::Pair(0, 0));
}

TEST_F(Cache, EvictsTheLeastRecentlyUsedDownToNineTenths) {
    open();
    int hours = 9;
    for (const char* name : {"oldest", "older", "old"}) {
        add(name, 300);
        age(name, hours--);
    }
    read("oldest");
    add("new", 300);
    settle();
    EXPECT_FALSE(cache.doesExist("older"));
    EXPECT_THAT(sizeAndCount(), testing::Pair(900, 3));

    cache.setMaxSize(0);
    settle();
    EXPECT_FALSE(cache.isOpened());
    EXPECT_TRUE(fs::is_empty(home() / "tiles"));
}

TEST_F(Cache, WhatIsAddedWhileAPurgeRunsIsPurgedOnceItEnds) {
    open();
    for (const char* name : {"a", "b", "c", "d"}) {
        add(name, 300);
    }
    // The purge has counted what it kept, but the main thread has not yet heard that it ended.
    constexpr auto kPatience = std::chrono::seconds(60);
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (cache.getCount() != 3 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(cache.getCount(), 3);
    add("e", 300);
    settle();
    EXPECT_THAT(sizeAndCount(), testing::Pair(900, 3));
}

TEST_F(Cache, CountsWhatAWorkerAddsWhilePurgesRun) {
    constexpr int kEntries = 3000;
    constexpr int kEntryBytes = 100;
    open(kEntries * kEntryBytes / 10);
    std::atomic<bool> isAdding = true;
    std::thread worker([&] {
        for (int entry = 0; entry < kEntries; ++entry) {
            add(std::to_string(entry).c_str(), kEntryBytes);
        }
        isAdding = false;
    });
    waitUntil([&] { return !isAdding; });
    worker.join();
    settle();
    std::pair<int64_t, int> onDisk;
    for (const auto& entry : fs::directory_iterator(home() / "tiles")) {
        if (!entry.path().filename().string().starts_with('.')) {
            onDisk.first += static_cast<int64_t>(entry.file_size());
            ++onDisk.second;
        }
    }
    EXPECT_EQ(sizeAndCount(), onDisk);
}

TEST_F(Cache, IsPurgedBeyondTwoGigabytes) {
    for (const char* name : {"a", "b", "c"}) {
        fs::resize_file(writeFile("tiles/"s + name, ""), 1'000'000'000);
    }
    open(INT_MAX);
    EXPECT_EQ(cache.getSize(), 3'000'000'000);
    add("d", 20);
    settle();
    EXPECT_THAT(sizeAndCount(), testing::Pair(1'000'000'020, 2));
}

TEST_F(Cache, RemembersItsCountersAndRecountsWhenTheyAreDamaged) {
    open();
    add("a", 100);
    cache.close();
    cache.open(File::Root::Home, "tiles", 1000);
    EXPECT_THAT(sizeAndCount(), testing::Pair(100, 1));

    for (const char* damaged : {"<cache><size>500</size><count>", ""}) {
        cache.close();
        writeFile("tiles/.cache", damaged);
        cache.open(File::Root::Home, "tiles", 1000);
        add("b", 50);
        cache.close();
        open();
        EXPECT_THAT(sizeAndCount(), testing::Pair(150, 2));
    }
}

TEST_F(Cache, ClearsInTheBackgroundEvenAfterAClearThatFailed) {
    open();
    fs::remove_all(home() / "tiles");
    EXPECT_TRUE(cache.clear());
    settle();

    fs::create_directory(home() / "tiles");
    add("a", 100);
    cache.setClearedDelegate([this](FileCache*) { calls.emplace_back("cleared"); });
    cache.setSizeChangedDelegate([this](FileCache*) { calls.emplace_back("size"); });
    EXPECT_TRUE(cache.clear());
    EXPECT_FALSE(cache.clear());
    settle();
    EXPECT_THAT(calls, ElementsAre("cleared", "size"));
    EXPECT_TRUE(fs::is_empty(home() / "tiles"));
    EXPECT_THAT(sizeAndCount(), testing::Pair(0, 0));
}

TEST_F(Cache, NeverOpensOrEmptiesAFolderOutsideItsOwn) {
    const fs::path victim = home() / "victim";
    fs::create_directories(victim);
    for (const char* name : {"letter.txt", ".profile"}) {
        std::ofstream(victim / name) << "keep";
    }
    const fs::path caches = home() / "Library/Caches";
    fs::create_directory_symlink(victim, caches / "link");
    // Inside the root, but the root itself, beside the other caches' files.
    fs::create_directory_symlink(caches, caches / "self");
    std::ofstream(caches / "session") << "keep";
    const std::string absolute = victim.string();

    for (const char* folder :
         {"../../victim", "a/../../../victim", absolute.c_str(), "link", "link/", "self", "self/.", "", "."}) {
        for (const int limit : {0, 1000}) {
            EXPECT_EQ(cache.open(File::Root::Caches, folder, limit), ERROR_FILE_ACCESS) << folder;
            EXPECT_FALSE(cache.clear());
            settle();
        }
    }

    ASSERT_EQ(cache.open(File::Root::Caches, "tiles", 1000), ERROR_NONE);
    settle();
    fs::remove_all(caches / "tiles");
    fs::create_directory_symlink(victim, caches / "tiles");
    EXPECT_TRUE(cache.clear());
    cache.setMaxSize(0);
    settle();
    EXPECT_THAT(namesIn(victim), testing::UnorderedElementsAre(".profile", "letter.txt"));
    EXPECT_TRUE(fs::exists(caches / "session"));
}

TEST_F(Cache, AWorkersAdditionIsReportedOnTheMainThreadUnlessTheCacheHasGone) {
    open();
    cache.setSizeChangedDelegate([this](FileCache*) { calls.emplace_back(isMainThread() ? "main" : "worker"); });
    std::thread([this] { add("a", 100); }).join();
    settle();
    EXPECT_THAT(calls, ElementsAre("main"));

    auto shortLived = makeRef<FileCache>();
    shortLived->open(File::Root::Home, "other", 1);
    std::thread([&] { shortLived->addFile("a", makeRef<MemoryStream>("payload"), 0); }).join();
    shortLived.null();
    settle();
}

} // namespace
