#pragma once

#include "KTCore/containers/ArrayList.h"
#include "KTCore/file/Archive.h"
#include "KTCore/file/File.h"

namespace KTCore {

/// Finds read-only content by name in the mounted archives. The newest mount wins, so a downloaded file overrides
/// the bundle's copy. Any thread may look names up and mount.
class ArchiveManager {
public:
    static bool initialize();
    static void shutdown();

    /// Mounts a folder, which need not exist. `archive`, when given, receives it with a reference for the caller.
    static int loadDirectory(File::Root root, const char* directory, Archive** archive = nullptr);
    /// A new stream with one reference for the caller, or null when no archive has the file.
    static Stream* openFileStream(const char* name);
    /// The archives that hold the file, newest first. They stay the manager's, and live until shutdown().
    static ObjectRef<ArrayList<Archive*, 16>> getArchivesWithFile(const char* name);
};

} // namespace KTCore
