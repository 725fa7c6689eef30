#include "server/base/Unfinished.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Services {
namespace {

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

} // namespace Services
