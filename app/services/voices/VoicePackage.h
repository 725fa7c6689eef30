#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// A voice of the catalogue, installed or not.
struct VoiceFile {
    static constexpr const char* kDefaultCategory = "synthesized";

    std::string voice_id;
    /// Of the download, in bytes.
    std::uint32_t fileSize = 0;
    /// Both are empty in a catalogue that comes from the cache.
    std::string previewUrl;
    std::string iconUrl;
    std::string title;
    std::string description;
    std::string category;
    bool downloadPreviewFailed = false;
    bool downloadingPreview = false;
    bool downloadIconFailed = false;
    bool downloadingIcon = false;
};

using VoiceFilePtr = std::shared_ptr<VoiceFile>;

/// Voices that the catalogue offers together.
struct VoicePackage {
    std::string package_id;
    std::vector<VoiceFilePtr> voiceFiles;
    std::string title;
    std::string description;
    std::uint32_t fileSize = 0;
    std::uint32_t version = 0;
};

using VoicePackagePtr = std::shared_ptr<VoicePackage>;
using VoicePackageList = std::vector<VoicePackagePtr>;
