#include "KTCore/file/DirectoryArchive.h"

#include "KTCore/Errors.h"

#include <memory>

namespace KTCore {

bool DirectoryArchive::open(File::Root root, const char* directory) {
    m_directory.set(root, directory);
    return true;
}

Stream* DirectoryArchive::openFileStream(const char* name) {
    auto file = std::make_unique<File>();
    return file->openRead(Path::combine(m_directory, name)) == ERROR_NONE ? file.release() : nullptr;
}

bool DirectoryArchive::doesFileExist(const char* name) const {
    return File::doesExist(Path::combine(m_directory, name));
}

} // namespace KTCore
