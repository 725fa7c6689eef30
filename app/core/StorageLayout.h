#pragma once

/// Where the application keeps what below its storage roots.
namespace StorageLayout {

/// Files from the services that override the bundle's, below the caches.
inline constexpr const char* kServerFolder = "server/xml";
/// What is costly to fetch again but not worth a backup, below the home.
inline constexpr const char* kNoBackupFolder = "Library/Application Support/NoBackup";

/// Moves what earlier versions kept elsewhere, and drops their caches. Reports nothing: most of it is never there.
void migrate();
/// Mounts the folders in which files are found by name; a later one overrides an earlier.
void mountArchives(bool isTablet);

} // namespace StorageLayout
