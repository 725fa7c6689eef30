#include "KTCore/file/File.h"

#include "KTCore/Errors.h"
#include "KTPlatform/Device.h"
#include "KTPlatform/Storage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KTCore {
namespace {

constexpr mode_t kFilePermissions = 0666;
constexpr mode_t kDirectoryPermissions = 0775;

std::string rootPath(File::Root root) {
    switch (root) {
    case File::Root::Default:
    case File::Root::Bundle:
        return KTPlatform::Storage::bundleDirectory();
    case File::Root::Documents:
        return KTPlatform::Storage::documentsDirectory();
    case File::Root::Caches:
        return KTPlatform::Storage::cachesDirectory();
    case File::Root::Home:
        return KTPlatform::Storage::homeDirectory();
    case File::Root::None:
        break;
    }
    return "";
}

int openMode(unsigned char flags) {
    int mode = O_RDONLY;
    if (flags & File::Write) {
        mode = flags & File::Read ? O_RDWR : O_WRONLY;
    }
    return mode | O_CLOEXEC | (flags & File::Truncate ? O_TRUNC : 0) | (flags & File::Create ? O_CREAT : 0);
}

/// A folder can be opened for reading too, but has no bytes to give.
int openRegularFile(const char* path, int mode) {
    const int descriptor = ::open(path, mode, kFilePermissions);
    struct stat status {};
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

std::optional<std::string> highResolutionTwin(std::string path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        return std::nullopt;
    }
    for (const char* extension : {".png", ".jpg", ".xml"}) {
        if (String::icmp(path.c_str() + dot, extension) == 0) {
            return path.insert(dot, "@2x");
        }
    }
    return std::nullopt;
}

int clampToInt(off_t value) {
    return static_cast<int>(std::min<off_t>(value, INT_MAX));
}

/// Repeats a read or write that the system cut short or a signal interrupted.
template <class Byte, class Transfer>
int transferAll(Transfer transfer, int descriptor, Byte* bytes, unsigned count) {
    const int wanted = clampToInt(count);
    int total = 0;
    while (total < wanted) {
        const ssize_t moved = transfer(descriptor, bytes + total, wanted - total);
        if (moved > 0) {
            total += static_cast<int>(moved);
        } else if (moved == 0) {
            break;
        } else if (errno != EINTR) {
            return total > 0 ? total : -1;
        }
    }
    return total;
}

int resultOf(int systemResult) {
    return systemResult == 0 ? ERROR_NONE : ERROR_FILE_ACCESS;
}

} // namespace

File::~File() {
    close();
}

int File::open(Root root, const char* path, unsigned char flags) {
    close();
    m_name = buildPath(root, path);
    const int mode = openMode(flags);
    if ((flags & Read) && KTPlatform::Device::isRetina()) {
        if (const auto twin = highResolutionTwin(m_name.c_str())) {
            m_descriptor = openRegularFile(twin->c_str(), mode & ~O_CREAT);
        }
    }
    m_isHighResolutionTwin = isOpen();
    if (!isOpen()) {
        m_descriptor = openRegularFile(m_name.c_str(), mode);
    }
    if (!isOpen()) {
        m_name = "";
        return ERROR_FILE_ACCESS;
    }
    if (flags & Append) {
        seekEnd(0);
    }
    return ERROR_NONE;
}

int File::openRead(Root root, const char* path) {
    return open(root, path, Read);
}

int File::openRead(const Path& path) {
    return openRead(path.getRoot(), path.getName());
}

int File::openWrite(Root root, const char* path) {
    return open(root, path, Write | Truncate | Create);
}

int File::openWrite(const Path& path) {
    return openWrite(path.getRoot(), path.getName());
}

void File::close() {
    if (isOpen()) {
        ::close(m_descriptor);
        m_descriptor = kClosed;
    }
}

bool File::sync() {
    return ::fsync(m_descriptor) == 0;
}

int File::getSize() const {
    struct stat status {};
    return ::fstat(m_descriptor, &status) == 0 ? clampToInt(status.st_size) : 0;
}

int File::getPosition() const {
    return isOpen() ? clampToInt(::lseek(m_descriptor, 0, SEEK_CUR)) : 0;
}

int File::seekBegin(int offset) {
    return clampToInt(::lseek(m_descriptor, offset, SEEK_SET));
}

int File::seekCurrent(int offset) {
    return clampToInt(::lseek(m_descriptor, offset, SEEK_CUR));
}

int File::seekEnd(int offset) {
    ::lseek(m_descriptor, offset, SEEK_END);
    return 0;
}

int File::read(void* buffer, unsigned int count) {
    return transferAll(::read, m_descriptor, static_cast<char*>(buffer), count);
}

int File::write(const void* buffer, unsigned int count) {
    return transferAll(::write, m_descriptor, static_cast<const char*>(buffer), count);
}

bool File::truncate() {
    return ::ftruncate(m_descriptor, 0) == 0 && seekBegin(0) == 0;
}

String File::buildPath(Root root, const char* path) {
    if (root != Root::None && Path::hasParentComponent(path ? path : "")) {
        return String();
    }
    return Path::combine(rootPath(root).c_str(), path);
}

String File::buildPath(const Path& path) {
    return buildPath(path.getRoot(), path.getName());
}

int File::createDirectory(Root root, const char* path) {
    return createDirectory(Path(root, path));
}

int File::createDirectory(const Path& path) {
    const String full = buildPath(path);
    if (full.isEmpty()) {
        return ERROR_FAILED;
    }
    std::filesystem::path level;
    for (const auto& component : std::filesystem::path(full.c_str())) {
        level /= component;
        std::error_code error;
        if (::mkdir(level.c_str(), kDirectoryPermissions) != 0 && !std::filesystem::is_directory(level, error)) {
            return ERROR_FAILED;
        }
    }
    return ERROR_NONE;
}

int File::unlink(Root root, const char* path) {
    return ::unlink(buildPath(root, path).c_str()) == 0 ? ERROR_NONE : ERROR_FAILED;
}

bool File::doesExist(Root root, const char* path) {
    return ::access(buildPath(root, path).c_str(), F_OK) == 0;
}

bool File::doesExist(const Path& path) {
    return doesExist(path.getRoot(), path.getName());
}

int File::getDirectoryContents(Root root, const char* path, ArrayList<String, 16>& names) {
    std::error_code error;
    std::filesystem::directory_iterator entry(buildPath(root, path).c_str(), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        names.add(String(entry->path().filename().c_str()));
    }
    return resultOf(error.value());
}

int File::touch(Root root, const char* path) {
    return resultOf(::utimensat(AT_FDCWD, buildPath(root, path).c_str(), nullptr, 0));
}

int File::getAttributes(Root root, const char* path, unsigned char mask, Attributes& attributes) {
    struct stat status {};
    if (::stat(buildPath(root, path).c_str(), &status) != 0) {
        return ERROR_FILE_ACCESS;
    }
    if (mask & AttributeTime) {
        attributes.time = DateTime(clampToInt(status.st_mtime));
    }
    if (mask & AttributeSize) {
        attributes.size = clampToInt(status.st_size);
    }
    return ERROR_NONE;
}

int File::rename(Root fromRoot, const char* from, Root toRoot, const char* to) {
    return resultOf(::rename(buildPath(fromRoot, from).c_str(), buildPath(toRoot, to).c_str()));
}

bool File::isInsideRoot(const Path& path) {
    const std::string root = rootPath(path.getRoot());
    const String full = buildPath(path);
    if (root.empty() || full.isEmpty()) {
        return false;
    }
    std::error_code error;
    const std::filesystem::path realRoot = std::filesystem::weakly_canonical(root, error);
    const std::filesystem::path realPath = error ? realRoot : std::filesystem::weakly_canonical(full.c_str(), error);
    if (error) {
        return false;
    }
    const auto [rootEnd, pathAt] = std::mismatch(realRoot.begin(), realRoot.end(), realPath.begin(), realPath.end());
    return rootEnd == realRoot.end() || (std::next(rootEnd) == realRoot.end() && rootEnd->empty());
}

std::optional<std::string> File::readContents(const Path& path) {
    return readContents(path, std::numeric_limits<size_t>::max());
}

std::optional<std::string> File::readContents(const Path& path, size_t largest) {
    File file;
    if (file.openRead(path) != ERROR_NONE) {
        return std::nullopt;
    }
    if (static_cast<size_t>(file.getSize()) > largest) {
        return std::nullopt;
    }
    std::string bytes = file.readToEnd();
    if (!file.isEOS()) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace KTCore
