#include "KTCore/file/ArchiveManager.h"

#include "KTCore/Errors.h"
#include "KTCore/file/DirectoryArchive.h"

#include <mutex>
#include <vector>

namespace KTCore {
namespace {

using Archives = std::vector<ObjectRef<Archive>>;

/// The archives, newest first. Voices are mounted while workers look names up, so the list has a lock.
class Mounts {
public:
    void add(Archive* archive) {
        std::lock_guard lock(m_mutex);
        m_archives.emplace(m_archives.begin(), archive);
    }

    void clear() {
        std::lock_guard lock(m_mutex);
        m_archives.clear();
    }

    Archives snapshot() {
        std::lock_guard lock(m_mutex);
        return m_archives;
    }

private:
    std::mutex m_mutex;
    Archives m_archives;
};

Mounts& mounts() {
    static Mounts instance;
    return instance;
}

} // namespace

bool ArchiveManager::initialize() {
    mounts().clear();
    return true;
}

void ArchiveManager::shutdown() {
    mounts().clear();
}

int ArchiveManager::loadDirectory(File::Root root, const char* directory, Archive** archive) {
    const auto mounted = makeRef<DirectoryArchive>();
    mounted->open(root, directory);
    mounts().add(mounted);
    if (archive) {
        mounted->addref();
        *archive = mounted;
    }
    return ERROR_NONE;
}

Stream* ArchiveManager::openFileStream(const char* name) {
    for (Archive* archive : mounts().snapshot()) {
        if (Stream* stream = archive->openFileStream(name)) {
            return stream;
        }
    }
    return nullptr;
}

ObjectRef<ArrayList<Archive*, 16>> ArchiveManager::getArchivesWithFile(const char* name) {
    const auto holders = makeRef<ArrayList<Archive*, 16>>();
    for (Archive* archive : mounts().snapshot()) {
        if (archive->doesFileExist(name)) {
            holders->add(archive);
        }
    }
    return holders;
}

} // namespace KTCore
