#pragma once

#include <filesystem>
#include <functional>

namespace Services {

/// Locks a file that is being written, for as long as the descriptor stays open, so that removeIfAbandoned() leaves
/// it alone. False, with errno set, when it cannot be locked, or, with ENOENT, when it was removed as abandoned before
/// the lock was taken: the caller then makes it again.
bool lockWhileWriting(int descriptor, const std::filesystem::path& file);

/// Makes a file to write with `make`, which names it in `file` and gives its descriptor or -1 with errno set, and locks
/// it as lockWhileWriting() does, making it anew should a start clear it first. The descriptor, or -1 with errno set
/// and nothing made here left behind.
int makeLockedWhileWriting(const std::function<int(std::filesystem::path& file)>& make);

/// Removes a file that a write which was stopped part way left behind, unless a write still holds it locked, in this
/// process or another. Leaves anything but a plain file, and never follows a link.
void removeIfAbandoned(const std::filesystem::path& file);

/// Does removeIfAbandoned() for each file in the folder that `isUnfinished` names so. A folder that cannot be read,
/// from the start or part way, is left as it is, without an error.
void removeAbandonedIn(const std::filesystem::path& folder,
                       const std::function<bool(const std::filesystem::path& file)>& isUnfinished);

} // namespace Services
