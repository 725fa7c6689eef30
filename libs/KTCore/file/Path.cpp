#include "KTCore/file/Path.h"

#include <algorithm>
#include <cctype>

namespace KTCore {

Path::Path(StorageRoot root, const char* name) {
    set(root, name);
}

void Path::set(StorageRoot root, const char* name) {
    m_root = root;
    m_name = std::string_view(name ? name : "").substr(0, kMaxLength);
}

Path Path::combine(const Path& directory, const char* name) {
    return Path(directory.getRoot(), combine(directory.getName(), name).c_str());
}

String Path::combine(const char* directory, const char* name) {
    std::string joined = directory ? directory : "";
    if (!joined.empty() && !joined.ends_with('/') && !joined.ends_with('\\')) {
        joined += '/';
    }
    joined += name ? name : "";
    std::replace(joined.begin(), joined.end(), '\\', '/');
    return String(joined.c_str());
}

bool Path::staysBelow(std::string_view path) {
    const auto isControl = [](unsigned char character) { return isascii(character) && std::iscntrl(character); };
    return !path.starts_with('/') && !path.starts_with('\\') && !hasParentComponent(path) &&
           std::none_of(path.begin(), path.end(), isControl);
}

bool Path::hasParentComponent(std::string_view path) {
    while (!path.empty()) {
        const size_t end = std::min(path.find_first_of("/\\"), path.size());
        if (path.substr(0, end) == "..") {
            return true;
        }
        path.remove_prefix(std::min(end + 1, path.size()));
    }
    return false;
}

bool Path::isPlainFileName(std::string_view name) {
    const auto isForbidden = [](unsigned char character) {
        return character == '/' || character == '\\' || (isascii(character) && std::iscntrl(character));
    };
    return !name.empty() && name.size() <= kMaxLength && name != "." && name.find("..") == std::string_view::npos &&
           std::none_of(name.begin(), name.end(), isForbidden);
}

} // namespace KTCore
