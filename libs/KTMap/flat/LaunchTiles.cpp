#include "KTMap/flat/LaunchTiles.h"

#include "KTCore/file/AtomicFile.h"
#include "KTCore/file/File.h"
#include "KTCore/file/FileCache.h"
#include "KTCore/system/Console.h"
#include "KTNav/KTNav.h"
#include "KTNav/tiles/TiledMapManager.h"
#include "KTNav/tiles/TiledMapView.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

namespace KTNav {

namespace {

/// In the caches' root, one entry's path below it a line.
const char* const kListName = "launch_tiles";
/// More than the grid of a map across a 4K screen; a longer list is not one that the map wrote.
constexpr size_t kMostEntries = 1024;
/// Far more than a tile entry's path below the caches; with the entries, bounds the list read at a start.
constexpr size_t kLongestName = 512;
/// Far more than any tile's image; a larger file named in the list is not read.
constexpr size_t kLargestTile = size_t{4} << 20;
/// A start that shows no flat map soon, as one onto the guidance screen, must not keep the pictures for good.
constexpr auto kLongestWait = std::chrono::seconds(3);
/// Besides the thread that reads the files and then decodes too.
constexpr int kExtraDecoders = 1;

/// An entry whose bytes an earlier one has too is `Shared`: that one is decoded for both.
enum class State { Waiting, Decoding, Decoded, Taken, Shared };

struct Entry {
    /// Below the caches' root.
    std::string name;
    std::string bytes;
    State state = State::Waiting;
    KTUI::Image image;
    /// How many noted entries have these bytes: the picture is handed out once for each. Tiles of open sea or of
    /// empty land are alike byte for byte.
    size_t takers = 1;
};

struct Store {
    std::mutex mutex;
    std::condition_variable decoded;
    /// Filled once, by the reading thread; an entry keeps its place, for the index points into its bytes.
    std::vector<std::unique_ptr<Entry>> entries;
    std::unordered_map<std::string_view, Entry*> byBytes;
    std::unordered_map<std::string_view, Entry*> byName;
    size_t nextToDecode = 0;
    bool finished = false;
    /// The list as it stands on the disk, and as the map would have it.
    std::string written;
    std::optional<std::string> noted;
    std::vector<std::jthread> threads;

    ~Store() {
        {
            std::lock_guard lock(mutex);
            finished = true;
            decoded.notify_all();
        }
        threads.clear();
    }
};

Store& store() {
    static Store instance;
    return instance;
}

KTCore::Path listPath() {
    return {KTCore::File::Root::Caches, kListName};
}

std::vector<std::unique_ptr<Entry>> readEntries(const std::string& list) {
    std::vector<std::unique_ptr<Entry>> entries;
    std::istringstream lines(list);
    for (std::string name; std::getline(lines, name) && entries.size() < kMostEntries;) {
        const KTCore::Path entry(KTCore::File::Root::Caches, name.c_str());
        if (name.empty() || !KTCore::Path::staysBelow(name) || !KTCore::File::isInsideRoot(entry)) {
            KTCore::Console::printError("Map", "Ignoring a noted tile that does not lie below the caches");
            continue;
        }
        if (std::optional<std::string> bytes = KTCore::FileCache::readPayload(entry, kLargestTile);
            bytes && !bytes->empty()) {
            entries.push_back(std::make_unique<Entry>(Entry{.name = name, .bytes = std::move(*bytes), .image = {}}));
        }
    }
    return entries;
}

/// Takes the next waiting entry and marks it as being decoded; null when none is left.
Entry* nextWaiting(Store& tiles) {
    while (!tiles.finished && tiles.nextToDecode < tiles.entries.size()) {
        Entry* entry = tiles.entries[tiles.nextToDecode++].get();
        if (entry->state == State::Waiting) {
            entry->state = State::Decoding;
            return entry;
        }
    }
    return nullptr;
}

void decode(Store& tiles) {
    std::unique_lock lock(tiles.mutex);
    while (Entry* entry = nextWaiting(tiles)) {
        lock.unlock();
        KTUI::Image image =
            KTUI::Image::fromData({reinterpret_cast<const uint8_t*>(entry->bytes.data()), entry->bytes.size()});
        lock.lock();
        if (tiles.finished) {
            *entry = Entry{};
            break;
        }
        entry->image = std::move(image);
        entry->state = State::Decoded;
        tiles.decoded.notify_all();
    }
}

/// With the lock held.
void letGo(Store& tiles) {
    tiles.finished = true;
    tiles.byBytes.clear();
    tiles.byName.clear();
    for (const auto& entry : tiles.entries) {
        // A decoder still reads the bytes of its entry, and lets go of them itself.
        if (entry->state != State::Decoding) {
            *entry = Entry{};
        }
    }
    tiles.decoded.notify_all();
}

void readAndDecode(Store& tiles, const std::string& list) {
    std::vector<std::unique_ptr<Entry>> entries = readEntries(list);
    {
        std::lock_guard lock(tiles.mutex);
        if (tiles.finished) {
            return;
        }
        tiles.entries = std::move(entries);
        for (const auto& entry : tiles.entries) {
            const auto [holder, isFirst] = tiles.byBytes.emplace(entry->bytes, entry.get());
            if (!isFirst) {
                ++holder->second->takers;
                entry->state = State::Shared;
                entry->bytes.clear();
            }
            tiles.byName.emplace(entry->name, holder->second);
        }
        for (int decoder = 0; decoder < kExtraDecoders && tiles.entries.size() > 1; ++decoder) {
            tiles.threads.emplace_back([&tiles] { decode(tiles); });
        }
    }
    decode(tiles);
    std::unique_lock lock(tiles.mutex);
    if (!tiles.decoded.wait_for(lock, kLongestWait, [&] { return tiles.finished; })) {
        letGo(tiles);
    }
}

} // namespace

void LaunchTiles::remember(TiledMapView& view) {
    const KTCore::FileCache* cache = getCache(view.getCacheType());
    if (view.getCacheType() != CacheType::Persistent || !cache) {
        return;
    }
    std::vector<KTCore::Path> entries;
    const KTCore::Vector2i grid = view.getGridSize();
    const KTCore::Vector2i first = view.getCenterTile() - KTCore::Vector2i(grid.x / 2, grid.y / 2);
    for (int row = 0; row < grid.y; ++row) {
        for (int column = 0; column < grid.x; ++column) {
            if (view.getTile(column, row)->object) {
                const KTCore::String name =
                    TiledMapManager::buildCacheFilename(&view, first.x + column, first.y + row, view.getZoom());
                entries.push_back(cache->entryPath(name.c_str()));
            }
        }
    }
    remember(entries);
}

void LaunchTiles::remember(const std::vector<KTCore::Path>& entries) {
    std::string list;
    for (const KTCore::Path& entry : entries) {
        if (entry.getRoot() == KTCore::File::Root::Caches) {
            list.append(entry.getName()).append("\n");
        }
    }
    Store& tiles = store();
    std::lock_guard lock(tiles.mutex);
    tiles.noted = std::move(list);
}

void LaunchTiles::save() {
    Store& tiles = store();
    std::string list;
    {
        std::lock_guard lock(tiles.mutex);
        if (!tiles.noted || *tiles.noted == tiles.written) {
            return;
        }
        list = *tiles.noted;
        tiles.written = list;
    }
    if (KTCore::AtomicFile::replace(listPath(), list) != 0) {
        KTCore::Console::printError("Map", "Cannot keep the map's tiles for the next start");
    }
}

void LaunchTiles::start() {
    Store& tiles = store();
    std::unique_lock lock(tiles.mutex);
    if (!tiles.threads.empty() && !tiles.finished) {
        return;
    }
    // What an earlier start left, once its threads have seen that it is finished.
    std::vector<std::jthread> done = std::move(tiles.threads);
    lock.unlock();
    done.clear();
    lock.lock();
    tiles.entries.clear();
    tiles.nextToDecode = 0;
    tiles.finished = false;
    std::string list = KTCore::File::readContents(listPath(), kMostEntries * kLongestName).value_or("");
    tiles.written = list;
    if (!list.empty()) {
        tiles.threads.emplace_back([&tiles, list = std::move(list)] { readAndDecode(tiles, list); });
    }
}

bool LaunchTiles::isDecoded(const KTCore::Path& entry) {
    if (entry.getRoot() != KTCore::File::Root::Caches) {
        return false;
    }
    Store& tiles = store();
    std::lock_guard lock(tiles.mutex);
    const auto found = tiles.byName.find(entry.getName());
    return !tiles.finished && found != tiles.byName.end() && found->second->state == State::Decoded;
}

KTUI::Image LaunchTiles::take(std::string_view encoded) {
    Store& tiles = store();
    std::unique_lock lock(tiles.mutex);
    const auto found = tiles.byBytes.find(encoded);
    if (tiles.finished || found == tiles.byBytes.end()) {
        return {};
    }
    Entry* entry = found->second;
    if (entry->state == State::Waiting) {
        // The caller decodes it sooner itself than waiting for a thread to come to it; a thread still decodes it for
        // the other entries with these bytes.
        if (--entry->takers == 0) {
            entry->state = State::Taken;
        }
        return {};
    }
    tiles.decoded.wait(lock, [&] { return tiles.finished || entry->state != State::Decoding; });
    if (tiles.finished || entry->state != State::Decoded) {
        return {};
    }
    if (--entry->takers > 0) {
        // The pictures share their pixels until one of them is changed.
        return entry->image;
    }
    entry->state = State::Taken;
    return std::move(entry->image);
}

void LaunchTiles::finish() {
    Store& tiles = store();
    std::unique_lock lock(tiles.mutex);
    if (tiles.finished) {
        // Called again, at the map's rest, when they have long seen it.
        std::vector<std::jthread> done = std::move(tiles.threads);
        lock.unlock();
        return;
    }
    letGo(tiles);
}

void LaunchTiles::stop() {
    Store& tiles = store();
    std::vector<std::jthread> threads;
    {
        std::lock_guard lock(tiles.mutex);
        // Once finished, the reading thread starts no more decoders.
        letGo(tiles);
        threads = std::move(tiles.threads);
    }
    threads.clear();
}

} // namespace KTNav
