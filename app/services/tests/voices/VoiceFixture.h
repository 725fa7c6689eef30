#pragma once

#include "app/services/voices/VoiceManager.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"
#include "tests/support/core/EventLog.h"
#include "tests/support/services/ServicesFixture.h"

#include <gmock/gmock.h>
#include <minizip/zip.h>
#include <sys/stat.h>

namespace Testing {

/// A registered application.
class VoiceFixture : public ServicesFixture {
protected:
    using Event = EventLog::Entry;
    using Status = VoiceDownloadStatus;

    struct ZipEntry {
        std::string name;
        std::string contents;
        unsigned long mode = S_IFREG;
    };

    void SetUp() override {
        launch();
        registerAnonymously();
    }

    static VoiceManager& voices() { return *app().voiceManager(); }
    static std::string storedQueue() { return PrefsManager::get(PrefStringName::VoiceFontDownloads); }

    static std::vector<std::string> installed() {
        std::vector<std::string> identifiers;
        for (const VoicePtr& voice : voices().voices()) {
            identifiers.push_back(voice->identifier);
        }
        return identifiers;
    }

    std::filesystem::path caches() const { return home() / "Library/Caches"; }
    std::filesystem::path voicesRoot() const { return home() / "Library/Application Support/NoBackup/Voices"; }

    static std::string configOf(const std::string& version) { return "[voice]\nname=Test\nversion=" + version + "\n"; }

    std::string zip(const std::vector<ZipEntry>& entries) const {
        constexpr int kModeShift = 16;
        const std::filesystem::path path = home() / "made.zip";
        const zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
        for (const ZipEntry& entry : entries) {
            zip_fileinfo info{};
            info.external_fa = entry.mode << kModeShift;
            zipOpenNewFileInZip(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0);
            zipWriteInFileInZip(archive, entry.contents.data(), entry.contents.size());
            zipCloseFileInZip(archive);
        }
        zipClose(archive, nullptr);
        const std::string bytes = readFile(path);
        std::filesystem::remove(path);
        return bytes;
    }

    /// The next download from that service gets these bytes: it asks for the headers first, and then for the body.
    void serve(Service service, const std::string& bytes) const { server.inject(service, Fault::reply(bytes), 2); }

    void awaitRequests(Service service, size_t count) {
        runUntil([&] { return server.requests(service).size() >= count; });
    }
};

} // namespace Testing
