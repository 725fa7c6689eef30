#pragma once

#include "KTCore/file/File.h"
#include "KTCore/object/Delegate.h"
#include "KTCore/stream/FourCC.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace KTCore {

class Task;
class TaskQueue;
struct FileCacheState;

inline constexpr uint32_t FileCacheFourCC = makeFourCC('K', 'T', 'C', 'F');

/// Keeps downloaded data as entry files in one folder, and evicts the least recently used ones in the background
/// when their total size reaches the limit. Each entry carries one 32-bit value of the caller's choice.
///
/// Entry operations may come from any thread; on a closed cache they return an error. Opening, closing, clearing and
/// destroying belong to the main thread, and both delegates are called there. Entry names are plain file names that
/// do not begin with ".".
class FileCache : public Object {
public:
    using Delegate = DelegateTemplate1<void, FileCache*>;

    FileCache();
    ~FileCache() override;

    /// Creates the folder when it is missing. A limit of 0 leaves the cache closed and empties the folder.
    /// The folder must be one of its own strictly below the root, reached without a ".." and without following a link
    /// out of the root; any other fails with ERROR_FILE_ACCESS and touches nothing.
    int open(File::Root root, const char* directory, int maxSizeBytes);
    /// Cancels background work, waits for what is running and saves the counters.
    void close();
    bool isOpened() const { return m_maxSize != 0; }

    /// The bytes of all entry files, headers included.
    int64_t getSize() const { return m_size; }
    int getCount() const { return m_count; }
    unsigned int getMaxSize() const { return m_maxSize; }
    /// A limit of 0 closes and empties the cache, until another is set. Does nothing before open() or after close().
    void setMaxSize(unsigned int maxSizeBytes);

    /// Called after an entry was added and after every background task.
    void setSizeChangedDelegate(const Delegate& delegate) { m_sizeChangedDelegate = delegate; }
    /// Called when a clear has completed, before the size-changed delegate.
    void setClearedDelegate(const Delegate& delegate) { m_clearedDelegate = delegate; }

    /// Stores the rest of `source` as an entry, replacing one of the same name. A failure leaves no entry.
    int addFile(const char* name, Stream* source, unsigned int value);
    /// Creates an entry and hands out a stream for its payload, with one reference for the caller.
    /// Releasing the stream completes the entry; after a failed write it removes it.
    int openFileWrite(const char* name, Stream** stream, unsigned int value);
    /// Hands out the payload, with one reference for the caller, and marks the entry as recently used.
    /// A file without a header is served whole, with the value 1.
    int openFileRead(const char* name, Stream** stream, unsigned int* value = nullptr);
    int removeFile(const char* name);
    bool doesExist(const char* name) const;
    /// Deletes every entry in the background. False when a clear is already pending, or before open().
    bool clear();

    /// Where the entry of that name is kept, whether or not it exists.
    Path entryPath(const char* name) const;
    /// The payload of an entry file, read without the cache: for a reader that starts before the cache is open.
    /// Nothing when the file cannot be read, is larger than `largest` bytes or its header is cut short.
    static std::optional<std::string> readPayload(const Path& entry, size_t largest);

    /// The recursive lock that entry operations hold.
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    class WriteStream;
    using Work = int (FileCache::*)();
    using Completion = void (FileCache::*)(TaskQueue*, Task*);

    int checkEntryOperation(const char* name) const;
    int createEntry(const char* name, unsigned int value, File& file);
    int deleteEntry(const Path& path);
    void countEntry(int sizeBytes);
    void setCounters(const FileCacheState& state);

    void loadState();
    void saveState();
    void purge();
    void purgeCallback();
    void notifySizeChanged();
    void runOnMainThread(void (FileCache::*step)());
    void enqueue(Work work, Completion completion);

    int buildState();
    int evictEntries();
    int deleteAllFiles();
    void onTaskComplete(TaskQueue* queue, Task* task);
    void onTaskComplete_purge(TaskQueue* queue, Task* task);
    void onTaskComplete_clear(TaskQueue* queue, Task* task);

    Delegate m_sizeChangedDelegate;
    Delegate m_clearedDelegate;
    Path m_directory{File::Root::Documents, ""};
    std::atomic<unsigned int> m_maxSize = 0;
    std::atomic<int64_t> m_size = 0;
    std::atomic<int> m_count = 0;
    std::atomic<bool> m_countersKnown = false;
    /// From open() to close(), also while a limit of 0 keeps the cache closed: only then may files be deleted.
    bool m_ownsDirectory = false;
    std::atomic<bool> m_purgePending = false;
    /// Set by an addition that reached the limit after the pending purge was asked for.
    std::atomic<bool> m_purgeAgain = false;
    std::atomic<bool> m_clearPending = false;
    std::recursive_mutex m_mutex;
    std::unique_ptr<TaskQueue> m_queue;
    /// Lets a call that was posted to the main thread find out that the cache has gone.
    std::shared_ptr<FileCache*> m_self;
};

} // namespace KTCore
