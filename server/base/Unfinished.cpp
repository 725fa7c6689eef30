#include "server/base/Unfinished.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace Services {
namespace {

/// How often a file is made again when a start of the services that shares the folder takes it for abandoned in the
/// moment before it is locked.
constexpr int kMostMakingAttempts = 3;

bool isSameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

bool lockWhileWriting(int descriptor, const std::filesystem::path& file) {
    struct stat held {};
    struct stat named {};
    if (::flock(descriptor, LOCK_EX) != 0 || ::fstat(descriptor, &held) != 0 || ::stat(file.c_str(), &named) != 0) {
        return false;
    }
    if (!isSameFile(held, named)) {
        errno = ENOENT;
        return false;
    }
    return true;
}

int makeLockedWhileWriting(const std::function<int(std::filesystem::path& file)>& make) {
    for (int attempt = 1;; ++attempt) {
        std::filesystem::path file;
        const int descriptor = make(file);
        if (descriptor < 0 || lockWhileWriting(descriptor, file)) {
            return descriptor;
        }
        const int error = errno;
        ::close(descriptor);
        if (error != ENOENT) {
            // Made here and never locked; with ENOENT the name is no longer this file's, and is left alone.
            std::remove(file.c_str());
        }
        if (error != ENOENT || attempt == kMostMakingAttempts) {
            errno = error;
            return -1;
        }
    }
}

void removeIfAbandoned(const std::filesystem::path& file) {
    // Not a link, whose target may lie outside the folder, and not a pipe, whose opening would wait for a writer.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0) {
        return;
    }
    struct stat held {};
    struct stat named {};
    // The name must still be that of the file locked here, and not of one that a write has made again since.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &held) == 0 && S_ISREG(held.st_mode) &&
        ::lstat(file.c_str(), &named) == 0 && isSameFile(held, named)) {
        ::unlink(file.c_str());
    }
    ::close(descriptor);
}

void removeAbandonedIn(const std::filesystem::path& folder,
                       const std::function<bool(const std::filesystem::path& file)>& isUnfinished) {
    // Stepped with an error code: a folder that fails part way must not end the start that clears it.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (isUnfinished(entry->path())) {
            removeIfAbandoned(entry->path());
        }
    }
}

} // namespace Services
