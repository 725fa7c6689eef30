#pragma once

#include "KTCore/file/Path.h"

/// The work on whole folders that installing and patching a voice takes. Any thread; each tells whether it succeeded.
namespace VoiceFolders {

/// Unpacks a zip archive into a folder that exists, over files of the same names. Fails at an entry that is damaged,
/// is a link or would lie outside the folder, and when the calling task is cancelled.
bool unzip(const KTCore::Path& archive, const KTCore::Path& folder);

/// Copies a folder's whole content into another, which need not exist, over files of the same names.
bool copyFiles(const KTCore::Path& source, const KTCore::Path& destination);

/// Moves a folder into the place of another, which need not exist. At every moment, and after a failure, the
/// destination is whole.
bool replace(const KTCore::Path& source, const KTCore::Path& destination);

/// With everything in it. A folder that is not there counts as removed.
bool remove(const KTCore::Path& folder);

} // namespace VoiceFolders
