#include "KTCore/file/AtomicFile.h"

#include "KTCore/Errors.h"

#include <atomic>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KTCore {
namespace {

const char* const kAsidePrefix = ".saving-";
constexpr mode_t kOwnerOnly = 0600;

/// Distinct for every writer, so that two of them never fill the same file.
std::filesystem::path asidePathFor(const std::filesystem::path& target) {
    static std::atomic<unsigned int> writerCount = 0;
    return target.parent_path() / (kAsidePrefix + std::to_string(::getpid()) + "-" + std::to_string(++writerCount));
}

/// A rename lasts through a power cut only once its folder is on the disk.
void syncFolderOf(const std::filesystem::path& file) {
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace

AtomicFile::~AtomicFile() {
    discard();
}

int AtomicFile::open(File::Root root, const char* path) {
    discard();
    m_writeFailed = false;
    m_targetPath = File::buildPath(root, path).c_str();
    if (m_targetPath.empty()) {
        return ERROR_FILE_ACCESS;
    }
    const int error = m_aside.open(File::Root::None, asidePathFor(m_targetPath).c_str(),
                                   File::Read | File::Write | File::Truncate | File::Create);
    // What is replaced this way is the user's own: preferences, places, routes, sessions.
    if (error == ERROR_NONE) {
        ::chmod(m_aside.getName(), kOwnerOnly);
    }
    return error;
}

int AtomicFile::open(const Path& path) {
    return open(path.getRoot(), path.getName());
}

int AtomicFile::commit() {
    if (m_writeFailed || !m_aside.sync() ||
        File::rename(File::Root::None, m_aside.getName(), File::Root::None, getName()) != ERROR_NONE) {
        discard();
        return ERROR_FILE_ACCESS;
    }
    m_aside.close();
    syncFolderOf(m_targetPath);
    return ERROR_NONE;
}

void AtomicFile::discard() {
    if (m_aside.isOpen()) {
        m_aside.close();
        File::unlink(File::Root::None, m_aside.getName());
    }
}

int AtomicFile::replace(const Path& path, std::string_view contents) {
    AtomicFile file;
    if (const int error = file.open(path)) {
        return error;
    }
    return file.writeBytes(contents) ? file.commit() : ERROR_FILE_ACCESS;
}

void AtomicFile::removeAbandoned(const std::string& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; entry != end; entry.increment(error)) {
        if (entry->path().filename().string().starts_with(kAsidePrefix)) {
            ::unlink(entry->path().c_str());
        }
    }
}

int AtomicFile::write(const void* buffer, unsigned int count) {
    const int written = m_aside.write(buffer, count);
    m_writeFailed |= int64_t{written} != count;
    return written;
}

bool AtomicFile::truncate() {
    m_writeFailed = !m_aside.truncate();
    return !m_writeFailed;
}

} // namespace KTCore
