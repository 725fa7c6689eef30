#include "KTPlatform/Storage.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <pwd.h>
#include <unistd.h>

namespace KTPlatform::Storage {
namespace {

namespace fs = std::filesystem;

constexpr const char* kApplicationFolder = "velm";
constexpr const char* kDocumentsFolder = "Documents";
constexpr const char* kLibraryFolder = "Library";
constexpr const char* kCachesFolder = "Library/Caches";

struct Folders {
    std::mutex mutex;
    fs::path home;
    fs::path bundle;
};

/// Never destroyed: a worker may still open a file while the process ends.
Folders& folders() {
    static auto* instance = new Folders;
    return *instance;
}

fs::path absoluteFolder(const fs::path& folder) {
    std::error_code error;
    const fs::path normal = fs::absolute(folder, error).lexically_normal();
    return normal.has_filename() ? normal : normal.parent_path();
}

/// Empty unless the variable holds an absolute path.
fs::path pathFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    return value && fs::path(value).is_absolute() ? value : "";
}

fs::path userHome() {
    if (fs::path home = pathFromEnvironment("HOME"); !home.empty()) {
        return home;
    }
    const passwd* account = getpwuid(getuid());
    return account ? account->pw_dir : "/";
}

fs::path usualHome() {
    const fs::path dataHome = pathFromEnvironment("XDG_DATA_HOME");
    return absoluteFolder((dataHome.empty() ? userHome() / ".local/share" : dataHome) / kApplicationFolder);
}

fs::path bundleBesideProgram() {
    std::error_code error;
    return absoluteFolder(fs::read_symlink("/proc/self/exe", error).parent_path() / "../share" / kApplicationFolder);
}

/// Only its owner may enter it, also when someone else made it: it holds where the user lives and drives, and the
/// account's secrets.
bool createPrivateFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return false;
    }
    // What its owner may do there stays as the owner chose: a home may be read-only on purpose.
    fs::permissions(folder, fs::perms::group_all | fs::perms::others_all, fs::perm_options::remove, error);
    return true;
}

bool createHome(const fs::path& home) {
    for (const fs::path& folder : {home, home / kDocumentsFolder, home / kLibraryFolder, home / kCachesFolder}) {
        if (!createPrivateFolder(folder)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string homeDirectory() {
    std::lock_guard lock(folders().mutex);
    if (folders().home.empty()) {
        folders().home = usualHome();
        createHome(folders().home);
    }
    return folders().home;
}

std::string documentsDirectory() {
    return homeDirectory() + "/" + kDocumentsFolder;
}

std::string cachesDirectory() {
    return homeDirectory() + "/" + kCachesFolder;
}

std::string bundleDirectory() {
    std::lock_guard lock(folders().mutex);
    if (folders().bundle.empty()) {
        folders().bundle = bundleBesideProgram();
    }
    return folders().bundle;
}

bool setHomeDirectory(const std::string& directory) {
    const fs::path home = directory.empty() ? fs::path() : absoluteFolder(directory);
    std::error_code error;
    if (!home.empty() && (fs::equivalent(home, userHome(), error) || !createHome(home))) {
        return false;
    }
    std::lock_guard lock(folders().mutex);
    folders().home = home;
    return true;
}

void setBundleDirectory(const std::string& directory) {
    std::lock_guard lock(folders().mutex);
    folders().bundle = directory.empty() ? fs::path() : absoluteFolder(directory);
}

void failWritesPastTheFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace KTPlatform::Storage
