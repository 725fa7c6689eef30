#include "app/services/voices/VoiceFolders.h"

#include "KTCore/file/File.h"
#include "KTCore/task/Task.h"
#include "app/services/voices/VoicePaths.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using KTCore::File;
using VoicePaths::fullPath;

namespace VoiceFolders {
namespace {

constexpr unsigned int kBlockBytes = 64 * 1024;
/// An entry's Unix mode lies in the upper half of its external attributes.
constexpr int kModeShift = 16;

bool isCancelled() {
    const KTCore::Task* task = KTCore::Task::getCurrent();
    return task && task->isCancelled();
}

bool staysInside(const fs::path& name) {
    return !name.empty() && name.is_relative() && std::find(name.begin(), name.end(), "..") == name.end();
}

/// The name of the archive's current entry; nothing for one that must not be unpacked.
std::optional<fs::path> safeEntryName(unzFile zip) {
    unz_file_info64 entry{};
    std::string name(PATH_MAX, '\0');
    if (unzGetCurrentFileInfo64(zip, &entry, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK ||
        entry.size_filename >= name.size() || S_ISLNK(entry.external_fa >> kModeShift)) {
        return std::nullopt;
    }
    name.resize(name.find('\0'));
    // The file layer takes either slash as a separator.
    std::replace(name.begin(), name.end(), '\\', '/');
    return staysInside(name) ? std::optional<fs::path>(name) : std::nullopt;
}

bool extractFile(unzFile zip, const fs::path& target) {
    File file;
    if (file.openWrite(File::Root::None, target.c_str()) != 0 || unzOpenCurrentFile(zip) != UNZ_OK) {
        return false;
    }
    std::vector<char> block(kBlockBytes);
    int count = 0;
    do {
        count = unzReadCurrentFile(zip, block.data(), kBlockBytes);
    } while (count > 0 && !isCancelled() && file.write(block.data(), count) == count);
    // Closing the entry is what compares its checksum.
    return unzCloseCurrentFile(zip) == UNZ_OK && count == 0 && file.sync();
}

bool extractEntry(unzFile zip, const fs::path& folder) {
    const std::optional<fs::path> name = safeEntryName(zip);
    if (!name) {
        return false;
    }
    const fs::path target = folder / *name;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    return !error && (!target.has_filename() || extractFile(zip, target));
}

} // namespace

bool unzip(const KTCore::Path& archive, const KTCore::Path& folder) {
    const std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen64(fullPath(archive).c_str()), unzClose);
    if (!zip) {
        return false;
    }
    int position = unzGoToFirstFile(zip.get());
    while (position == UNZ_OK && extractEntry(zip.get(), fullPath(folder))) {
        position = unzGoToNextFile(zip.get());
    }
    return position == UNZ_END_OF_LIST_OF_FILE;
}

bool copyFiles(const KTCore::Path& source, const KTCore::Path& destination) {
    const fs::path from = fullPath(source);
    const fs::path to = fullPath(destination);
    // Entry by entry, because fs::copy() would put a file inside a folder of its name.
    try {
        fs::create_directories(to);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
            const fs::path target = to / entry.path().lexically_relative(from);
            if (entry.is_directory()) {
                fs::create_directory(target);
            } else {
                fs::copy_file(entry, target, fs::copy_options::overwrite_existing);
            }
        }
    } catch (const fs::filesystem_error&) {
        return false;
    }
    return true;
}

bool replace(const KTCore::Path& source, const KTCore::Path& destination) {
    const fs::path from = fullPath(source);
    const fs::path to = fullPath(destination);
    std::error_code error;
    if (!fs::exists(to, error)) {
        fs::create_directories(to.parent_path(), error);
        return std::rename(from.c_str(), to.c_str()) == 0;
    }
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) != 0) {
        return false;
    }
    remove(source);
    return true;
}

bool remove(const KTCore::Path& folder) {
    std::error_code error;
    fs::remove_all(fullPath(folder), error);
    return !error;
}

} // namespace VoiceFolders
