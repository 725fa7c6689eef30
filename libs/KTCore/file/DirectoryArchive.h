#pragma once

#include "KTCore/file/Archive.h"
#include "KTCore/file/File.h"

namespace KTCore {

/// An archive over one folder, which is read afresh on every lookup and need not exist. Its streams are Files.
class DirectoryArchive : public Archive {
public:
    bool open(File::Root root, const char* directory);

    Stream* openFileStream(const char* name) override;
    bool doesFileExist(const char* name) const override;
    int getVersion() const override { return 0; }

private:
    Path m_directory;
};

} // namespace KTCore
