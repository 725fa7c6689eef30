#pragma once

#include "KTCore/string/String.h"

#include <string>
#include <string_view>

namespace KTCore {

/// The folder that a relative path starts from; usually written `File::Root`. Stored data holds the numbers.
enum class StorageRoot : int {
    Default = 0,   ///< The same folder as Bundle.
    Bundle = 1,    ///< The read-only content shipped with the program.
    Documents = 2, ///< The user's own data.
    Caches = 3,    ///< What can be fetched again.
    Home = 4,      ///< The application's private home, which holds Documents and Caches.
    None = 5,      ///< No folder: the path is taken as it stands.
};

/// A storage root and a path below it. Either slash separates folders.
class Path {
public:
    /// Longer texts are cut.
    static constexpr size_t kMaxLength = 255;

    Path() = default;
    Path(StorageRoot root, const char* name);

    void set(StorageRoot root, const char* name);
    StorageRoot getRoot() const { return m_root; }
    const char* getName() const { return m_name.c_str(); }

    /// `name` inside the folder `directory`, under the same root.
    static Path combine(const Path& directory, const char* name);
    /// Joins two texts with one "/" (none after an empty one) and turns backslashes into slashes.
    static String combine(const char* directory, const char* name);

    /// Whether `name` can only mean a file directly inside a folder: not empty, not "." and without "..", separators
    /// or control characters. Check every name that comes from a server, a download or a link.
    static bool isPlainFileName(std::string_view name);
    /// Whether `path`, joined to a folder, can only mean that folder or something below it: not absolute, and
    /// without a ".." component or control characters. Check every path that comes from a configuration, a server,
    /// a link or a stored file. Links on the disk are not looked at; File::isInsideRoot() follows them.
    static bool staysBelow(std::string_view path);
    /// Whether a component of `path` is "..". Either slash separates components.
    static bool hasParentComponent(std::string_view path);

private:
    std::string m_name;
    StorageRoot m_root = StorageRoot::Default;
};

} // namespace KTCore
