#pragma once

#include <string>

/// Where the application's files lie on this machine. Paths are absolute and end without a "/".
/// Any thread may ask; set the folders before the libraries start.
namespace KTPlatform::Storage {

/// The application's private home: "$XDG_DATA_HOME/velm" unless setHomeDirectory() named another.
/// Never the user's own home, because the application moves and deletes files below it.
std::string homeDirectory();
/// "Documents" below the home: the user's own data.
std::string documentsDirectory();
/// "Library/Caches" below the home: what can be fetched again.
std::string cachesDirectory();
/// The read-only content shipped with the program: "../share/velm" beside it, unless setBundleDirectory() named
/// another.
std::string bundleDirectory();

/// Moves the home, and creates it with its documents and caches folders. False, with nothing moved, when that fails
/// or the folder is the user's own home.
/// An empty path goes back to the usual home, which is created when it is first asked for.
bool setHomeDirectory(const std::string& directory);
/// An empty path goes back to the bundle beside the program.
void setBundleDirectory(const std::string& directory);

/// Makes a write that would pass the process's limit on the size of a file fail as on a full disk, with an error that
/// the writer answers, where the system would otherwise end the process in the middle of its saving. A choice for the
/// whole process, so its program's main() makes it, before other threads start.
void failWritesPastTheFileSizeLimit();

} // namespace KTPlatform::Storage
