#pragma once

#include "KTCore/file/Path.h"

#include <filesystem>
#include <string>

/// Where the files of the voices lie. Identifiers and names must have passed KTCore::Path::isPlainFileName().
namespace VoicePaths {

inline constexpr const char* kConfigFile = "config.xml";
inline constexpr const char* kStringsFolder = "strings";
/// Below the caches.
inline constexpr const char* kCatalogueFile = "voice_packages.xml";

/// Holds a folder for each installed voice.
KTCore::Path voicesRoot();
KTCore::Path voiceFolder(const std::string& voiceId);
KTCore::Path archivesRoot();
KTCore::Path archive(const std::string& filename);
/// Where a voice is put together before it takes its place.
KTCore::Path unpackingFolder(const std::string& voiceId);

KTCore::Path updatesRoot();
/// Where a voice's patches are downloaded and unpacked.
KTCore::Path patchFolder(const std::string& voiceId);
/// Where they are laid over a copy of the voice.
KTCore::Path patchedFolder(const std::string& voiceId);

KTCore::Path preview(const std::string& voiceId);
KTCore::Path temporaryPreview(const std::string& voiceId);
KTCore::Path embeddedPreview(const std::string& voiceId);
KTCore::Path icon(const std::string& voiceId);
KTCore::Path temporaryIcon(const std::string& voiceId);

std::filesystem::path fullPath(const KTCore::Path& path);

} // namespace VoicePaths
