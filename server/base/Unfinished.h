#pragma once

#include <filesystem>

namespace Services {

/// Locks a file that is being written, for as long as the descriptor stays open, so that removeIfAbandoned() leaves
/// it alone. False, with errno set, when it cannot be locked, or, with ENOENT, when it was removed as abandoned before
/// the lock was taken: the caller then makes it again.
bool lockWhileWriting(int descriptor, const std::filesystem::path& file);

/// Removes a file that a write which was stopped part way left behind, unless a write still holds it locked, in this
/// process or another. Leaves anything but a plain file, and never follows a link.
void removeIfAbandoned(const std::filesystem::path& file);

} // namespace Services
