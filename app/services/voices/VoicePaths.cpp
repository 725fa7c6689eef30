#include "app/services/voices/VoicePaths.h"

#include "KTCore/file/File.h"
#include "app/core/StorageLayout.h"

using KTCore::Path;
using KTCore::StorageRoot;

namespace VoicePaths {
namespace {

Path inCaches(const std::string& name) {
    return {StorageRoot::Caches, name.c_str()};
}

} // namespace

Path voicesRoot() {
    return Path::combine({StorageRoot::Home, StorageLayout::kNoBackupFolder}, "Voices");
}

Path voiceFolder(const std::string& voiceId) {
    return Path::combine(voicesRoot(), voiceId.c_str());
}

Path archivesRoot() {
    return inCaches("acapela");
}

Path archive(const std::string& filename) {
    return Path::combine(archivesRoot(), filename.c_str());
}

Path unpackingFolder(const std::string& voiceId) {
    return inCaches("tmpUnzip/" + voiceId);
}

Path updatesRoot() {
    return inCaches("voice_updates");
}

Path patchFolder(const std::string& voiceId) {
    return Path::combine(updatesRoot(), voiceId.c_str());
}

Path patchedFolder(const std::string& voiceId) {
    return inCaches("tmpPatched/" + voiceId);
}

Path preview(const std::string& voiceId) {
    return inCaches("VoicePreview" + voiceId + ".wav");
}

Path temporaryPreview(const std::string& voiceId) {
    return inCaches("VoicePreviewTemp" + voiceId + ".wav");
}

Path embeddedPreview(const std::string& voiceId) {
    return {StorageRoot::Bundle, ("Voices/" + voiceId + "/preview.wav").c_str()};
}

Path icon(const std::string& voiceId) {
    return inCaches("VoiceIcon" + voiceId + ".png");
}

Path temporaryIcon(const std::string& voiceId) {
    return inCaches("VoiceIconTemp" + voiceId + ".png");
}

std::filesystem::path fullPath(const Path& path) {
    return KTCore::File::buildPath(path).str();
}

} // namespace VoicePaths
