#include "app/core/StorageLayout.h"

#include "KTCore/file/ArchiveManager.h"
#include "KTCore/file/AtomicFile.h"
#include "KTPlatform/Storage.h"

#include <filesystem>
#include <vector>

namespace StorageLayout {
namespace {

using KTCore::File;
using KTCore::Path;
using Root = File::Root;

void moveToCaches(const char* path) {
    File::rename(Root::Documents, path, Root::Caches, path);
}

void moveVoicePreviews() {
    const std::filesystem::path documents = KTPlatform::Storage::documentsDirectory();
    std::vector<std::string> previews;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(documents, error), end; entry != end;
         entry.increment(error)) {
        const std::string path = entry->path().lexically_relative(documents);
        if (path.find("VoicePreview") != std::string::npos) {
            previews.push_back(path);
        }
    }
    for (const std::string& path : previews) {
        moveToCaches(path.c_str());
    }
}

void prepareNoBackupFolder() {
    const Path folder(Root::Home, kNoBackupFolder);
    if (!File::doesExist(folder)) {
        File::createDirectory(folder);
        File::rename(Root::Caches, "Voices", Root::Home, Path::combine(folder, "Voices").getName());
    }
    // The mark by which backup programs on this platform know a folder to leave out.
    const Path mark = Path::combine(folder, "CACHEDIR.TAG");
    if (!File::doesExist(mark)) {
        KTCore::AtomicFile::replace(mark, "Signature: 8a477f597d28d172789f06886806bc55\n");
    }
}

} // namespace

void migrate() {
    KTCore::AtomicFile::removeAbandoned(KTPlatform::Storage::documentsDirectory());
    KTCore::AtomicFile::removeAbandoned(KTPlatform::Storage::cachesDirectory());
    moveToCaches("logs");
    moveToCaches("ads");
    for (const char* name : {"tile", "stile", "RMD"}) {
        File::unlink(Root::Caches, name);
    }
    std::error_code ignored;
    std::filesystem::remove_all(KTPlatform::Storage::documentsDirectory() + "/cache", ignored);
    File::createDirectory(Root::Caches, kServerFolder);
    for (const char* path : {"cities.sql", "server/xml/config.enc", "fb_session", "InrixConfig.xml", "precache.xml",
                             "voice_packages.xml", "Voices"}) {
        moveToCaches(path);
    }
    moveVoicePreviews();
    prepareNoBackupFolder();
}

void mountArchives(bool isTablet) {
    const std::pair<Root, const char*> folders[] = {
        {Root::Bundle, ""},
        {Root::Documents, kServerFolder},
        {Root::Caches, kServerFolder},
        {Root::Documents, "server/strings"},
        {Root::Documents, ""},
        {Root::Caches, ""},
        {Root::Home, kNoBackupFolder},
        {Root::Bundle, isTablet ? "ipad" : "iphone"},
    };
    for (const auto& [root, folder] : folders) {
        KTCore::ArchiveManager::loadDirectory(root, folder);
    }
}

} // namespace StorageLayout
