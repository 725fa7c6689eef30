#include "KTCore/file/FileCache.h"

#include "KTCore/Errors.h"
#include "KTCore/file/FileCacheState.h"
#include "KTCore/stream/SubsetStream.h"
#include "KTCore/system/MainThread.h"
#include "KTCore/task/FunctionTask.h"
#include "KTCore/task/TaskQueue.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace KTCore {
namespace {

constexpr unsigned int kEntryVersion = 1;
constexpr int kEntryHeaderSize = 12;
constexpr unsigned int kHeaderlessEntryValue = 1;
/// A purge goes this far below the limit, so that the next few additions need none.
constexpr double kPurgeTargetRatio = 0.9;

struct CacheFile {
    std::filesystem::path path;
    std::filesystem::file_time_type lastUsed;
    int64_t sizeBytes = 0;
};

bool isEntryName(const char* name) {
    return name && name[0] != '.' && Path::isPlainFileName(name);
}

/// Whether the folder, once its links are followed, is the root itself, which other caches and files share.
bool isTheRoot(const Path& directory) {
    std::error_code missing;
    return std::filesystem::equivalent(File::buildPath(directory).c_str(),
                                       File::buildPath(directory.getRoot(), "").c_str(), missing);
}

/// A folder of its own below the root, since clearing deletes every file in it.
bool isOwnFolder(const Path& directory) {
    const std::filesystem::path relative = std::filesystem::path(directory.getName()).lexically_normal();
    return Path::staysBelow(directory.getName()) && !relative.empty() && relative != "." &&
           File::isInsideRoot(directory) && !isTheRoot(directory);
}

/// The entries of a folder. Those that cannot be examined are of no use and are deleted.
int listEntries(const Path& directory, std::vector<CacheFile>& entries) {
    if (!isOwnFolder(directory)) {
        return ERROR_FILE_ACCESS;
    }
    ArrayList<String, 16> names;
    if (const int error = File::getDirectoryContents(directory.getRoot(), directory.getName(), names)) {
        return error;
    }
    const std::filesystem::path folder = File::buildPath(directory).c_str();
    for (const String& name : names) {
        if (name.c_str()[0] == '.') {
            continue;
        }
        std::error_code timeError;
        std::error_code sizeError;
        const std::filesystem::path path = folder / name.c_str();
        const CacheFile entry{path, std::filesystem::last_write_time(path, timeError),
                              static_cast<int64_t>(std::filesystem::file_size(path, sizeError))};
        if (timeError || sizeError) {
            File::unlink(File::Root::None, path.c_str());
        } else {
            entries.push_back(entry);
        }
    }
    return ERROR_NONE;
}

FileCacheState totalOf(const std::vector<CacheFile>& entries) {
    FileCacheState total{0, static_cast<int>(entries.size())};
    for (const CacheFile& entry : entries) {
        total.sizeBytes += entry.sizeBytes;
    }
    return total;
}

/// Returns what remains.
FileCacheState deleteOldest(std::vector<CacheFile> entries, int64_t targetBytes) {
    FileCacheState remaining = totalOf(entries);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CacheFile& left, const CacheFile& right) { return left.lastUsed < right.lastUsed; });
    for (const CacheFile& entry : entries) {
        if (remaining.sizeBytes <= targetBytes) {
            break;
        }
        if (File::unlink(File::Root::None, entry.path.c_str()) == ERROR_NONE) {
            remaining.sizeBytes -= entry.sizeBytes;
            --remaining.count;
        }
    }
    return remaining;
}

} // namespace

/// The payload of an entry that is being written; the entry counts once the stream is released.
class FileCache::WriteStream : public SubsetStream {
public:
    WriteStream(FileCache* cache, File* file)
        : SubsetStream(file, kEntryHeaderSize, kToEnd), m_cache(cache), m_file(file) {}

    ~WriteStream() override {
        std::lock_guard lock(m_cache->m_mutex);
        if (m_writeFailed) {
            File::unlink(File::Root::None, m_file->getName());
        } else if (File::doesExist(File::Root::None, m_file->getName())) {
            m_cache->countEntry(m_file->getSize());
        }
    }

    int write(const void* buffer, unsigned int count) override {
        const int written = SubsetStream::write(buffer, count);
        m_writeFailed |= int64_t{written} != count;
        return written;
    }

private:
    ObjectRef<FileCache> m_cache;
    ObjectRef<File> m_file;
    bool m_writeFailed = false;
};

FileCache::FileCache() : m_queue(std::make_unique<TaskQueue>()), m_self(std::make_shared<FileCache*>(this)) {
    m_queue->setMaxThreads(1);
}

FileCache::~FileCache() {
    m_self.reset();
    close();
}

int FileCache::open(File::Root root, const char* directory, int maxSizeBytes) {
    if (isOpened()) {
        return ERROR_ALREADY_OPEN;
    }
    if (!isOwnFolder(Path(root, directory))) {
        return ERROR_FILE_ACCESS;
    }
    m_directory.set(root, directory);
    m_maxSize = maxSizeBytes;
    m_size = 0;
    m_count = 0;
    m_countersKnown = false;
    m_ownsDirectory = true;
    File::createDirectory(m_directory);
    loadState();
    purge();
    return ERROR_NONE;
}

void FileCache::close() {
    m_ownsDirectory = false;
    m_queue->cancel(true);
    saveState();
    m_maxSize = 0;
}

void FileCache::setMaxSize(unsigned int maxSizeBytes) {
    if (m_ownsDirectory) {
        m_maxSize = maxSizeBytes;
        purge();
    }
}

int FileCache::addFile(const char* name, Stream* source, unsigned int value) {
    {
        std::lock_guard lock(m_mutex);
        File file;
        if (const int error = createEntry(name, value, file)) {
            return error;
        }
        const int payloadSize = std::max(source->getSize() - source->getPosition(), 0);
        if (file.writeStream(source, payloadSize) != payloadSize) {
            File::unlink(File::Root::None, file.getName());
            return ERROR_FAILED;
        }
        countEntry(file.getSize());
        saveState();
    }
    purge();
    runOnMainThread(&FileCache::notifySizeChanged);
    return ERROR_NONE;
}

int FileCache::openFileWrite(const char* name, Stream** stream, unsigned int value) {
    std::lock_guard lock(m_mutex);
    const auto file = makeRef<File>();
    if (const int error = createEntry(name, value, *file)) {
        return error;
    }
    *stream = new WriteStream(this, file);
    return ERROR_NONE;
}

int FileCache::openFileRead(const char* name, Stream** stream, unsigned int* value) {
    std::lock_guard lock(m_mutex);
    if (const int error = checkEntryOperation(name)) {
        return error;
    }
    const Path path = entryPath(name);
    File::touch(path.getRoot(), path.getName());
    const auto file = makeRef<File>();
    if (const int error = file->openRead(path)) {
        return error;
    }

    unsigned int storedValue = kHeaderlessEntryValue;
    if (file->readUInt32() == FileCacheFourCC) {
        unsigned int version = 0;
        if (!file->readUInt32(version) || !file->readUInt32(storedValue)) {
            return ERROR_FAILED;
        }
        *stream = new SubsetStream(file, kEntryHeaderSize, file->getSize() - kEntryHeaderSize);
    } else {
        file->seekBegin(0);
        file->addref();
        *stream = file;
    }
    if (value) {
        *value = storedValue;
    }
    return ERROR_NONE;
}

int FileCache::removeFile(const char* name) {
    std::lock_guard lock(m_mutex);
    if (const int error = checkEntryOperation(name)) {
        return error;
    }
    return deleteEntry(entryPath(name));
}

bool FileCache::doesExist(const char* name) const {
    return isEntryName(name) && File::doesExist(entryPath(name));
}

bool FileCache::clear() {
    if (!m_ownsDirectory || m_clearPending.exchange(true)) {
        return false;
    }
    enqueue(&FileCache::deleteAllFiles, &FileCache::onTaskComplete_clear);
    return true;
}

std::optional<std::string> FileCache::readPayload(const Path& entry, size_t largest) {
    std::optional<std::string> contents = File::readContents(entry, largest);
    if (!contents || contents->size() < sizeof(FileCacheFourCC)) {
        return contents;
    }
    uint32_t fourCC = 0;
    std::memcpy(&fourCC, contents->data(), sizeof(fourCC));
    if (fourCC != FileCacheFourCC) {
        return contents;
    }
    if (contents->size() < kEntryHeaderSize) {
        return std::nullopt;
    }
    contents->erase(0, kEntryHeaderSize);
    return contents;
}

Path FileCache::entryPath(const char* name) const {
    return Path::combine(m_directory, name);
}

int FileCache::checkEntryOperation(const char* name) const {
    if (!isOpened()) {
        return ERROR_NOT_OPEN;
    }
    return isEntryName(name) ? ERROR_NONE : ERROR_FILE_ACCESS;
}

int FileCache::createEntry(const char* name, unsigned int value, File& file) {
    if (const int error = checkEntryOperation(name)) {
        return error;
    }
    const Path path = entryPath(name);
    deleteEntry(path);
    if (const int error = file.openWrite(path)) {
        return error;
    }
    if (!file.writeUInt32(FileCacheFourCC) || !file.writeUInt32(kEntryVersion) || !file.writeUInt32(value)) {
        File::unlink(path.getRoot(), path.getName());
        return ERROR_FAILED;
    }
    return ERROR_NONE;
}

int FileCache::deleteEntry(const Path& path) {
    File::Attributes attributes;
    if (File::getAttributes(path.getRoot(), path.getName(), File::AttributeSize, attributes) != ERROR_NONE ||
        File::unlink(path.getRoot(), path.getName()) != ERROR_NONE) {
        return ERROR_FILE_ACCESS;
    }
    // The file may never have been counted: it was put there by hand, or is still being written.
    m_size = std::max<int64_t>(m_size - attributes.size, 0);
    m_count = std::max(m_count - 1, 0);
    return ERROR_NONE;
}

void FileCache::countEntry(int sizeBytes) {
    m_size += sizeBytes;
    ++m_count;
}

void FileCache::setCounters(const FileCacheState& state) {
    m_size = state.sizeBytes;
    m_count = state.count;
    m_countersKnown = true;
}

void FileCache::loadState() {
    if (!isOpened()) {
        return;
    }
    if (const auto state = FileCacheState::load(m_directory)) {
        setCounters(*state);
    } else {
        enqueue(&FileCache::buildState, &FileCache::onTaskComplete);
    }
}

void FileCache::saveState() {
    std::lock_guard lock(m_mutex);
    // Counters saved before the recount has run would be believed at the next launch.
    if (isOpened() && m_countersKnown) {
        FileCacheState{m_size, m_count}.save(m_directory);
    }
}

void FileCache::purge() {
    if (m_clearPending || m_size < m_maxSize) {
        return;
    }
    // A purge under way may have listed the entries before this one came, and must then be followed by another.
    m_purgeAgain = true;
    if (!m_purgePending) {
        runOnMainThread(&FileCache::purgeCallback);
    }
}

void FileCache::purgeCallback() {
    if (m_ownsDirectory && !m_purgePending.exchange(true)) {
        m_purgeAgain = false;
        enqueue(&FileCache::evictEntries, &FileCache::onTaskComplete_purge);
    }
}

void FileCache::notifySizeChanged() {
    if (m_self) {
        m_sizeChangedDelegate(this);
    }
}

void FileCache::runOnMainThread(void (FileCache::*step)()) {
    executeCallbackOnMainThread([self = std::weak_ptr(m_self), step] {
        if (const auto cache = self.lock()) {
            ((*cache)->*step)();
        }
    });
}

void FileCache::enqueue(Work work, Completion completion) {
    const auto body = [this, work] { return (this->*work)(); };
    m_queue->enqueueLast(makeRef<FunctionTask>(body, Task::CompletionDelegate(this, completion)));
}

int FileCache::buildState() {
    std::lock_guard lock(m_mutex);
    std::vector<CacheFile> entries;
    if (const int error = listEntries(m_directory, entries)) {
        return error;
    }
    setCounters(totalOf(entries));
    saveState();
    return ERROR_NONE;
}

int FileCache::evictEntries() {
    // Held from the listing on: an entry added after it would be missing from the counters that replace the old.
    std::lock_guard lock(m_mutex);
    std::vector<CacheFile> entries;
    if (const int error = listEntries(m_directory, entries)) {
        return error;
    }
    const auto targetBytes = static_cast<int64_t>(m_maxSize * kPurgeTargetRatio);
    const FileCacheState remaining = deleteOldest(std::move(entries), targetBytes);
    setCounters(remaining);
    if (isOpened()) {
        saveState();
    } else {
        FileCacheState::forget(m_directory);
    }
    return ERROR_NONE;
}

int FileCache::deleteAllFiles() {
    std::lock_guard lock(m_mutex);
    // The folder may have been replaced by a link since it was opened.
    if (!isOwnFolder(m_directory)) {
        return ERROR_FILE_ACCESS;
    }
    ArrayList<String, 16> names;
    if (const int error = File::getDirectoryContents(m_directory.getRoot(), m_directory.getName(), names)) {
        return error;
    }
    for (const String& name : names) {
        const Path path = entryPath(name.c_str());
        File::unlink(path.getRoot(), path.getName());
    }
    setCounters({});
    return ERROR_NONE;
}

void FileCache::onTaskComplete(TaskQueue*, Task*) {
    notifySizeChanged();
}

void FileCache::onTaskComplete_purge(TaskQueue* queue, Task* task) {
    m_purgePending = false;
    if (m_purgeAgain.exchange(false)) {
        purge();
    }
    onTaskComplete(queue, task);
}

void FileCache::onTaskComplete_clear(TaskQueue* queue, Task* task) {
    m_clearPending = false;
    if (m_self) {
        m_clearedDelegate(this);
    }
    onTaskComplete(queue, task);
}

} // namespace KTCore
