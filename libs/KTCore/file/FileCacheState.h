#pragma once

#include "KTCore/file/Path.h"

#include <cstdint>
#include <optional>

namespace KTCore {

/// The counters that a FileCache remembers between runs, in a small XML file in its folder.
struct FileCacheState {
    int64_t sizeBytes = 0;
    int count = 0;

    /// Nothing when the file is missing, malformed or incomplete.
    static std::optional<FileCacheState> load(const Path& directory);
    /// Not synced, since it is written after every addition: a damaged file only costs a recount.
    void save(const Path& directory) const;
    /// Deletes the file, so that the next load() asks for a recount.
    static void forget(const Path& directory);
};

} // namespace KTCore
