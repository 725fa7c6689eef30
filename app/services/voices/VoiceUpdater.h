#pragma once

#include "KTCore/task/TaskQueue.h"
#include "KTNetwork/ResumingDownloader.h"

#include <cstdint>
#include <deque>
#include <map>

class VoiceManager;

/// One patch of an installed voice.
struct UpdateRecord {
    /// The name under which the archive is kept. It comes from outside: check it.
    std::string filename() const;

    std::string identifier;
    std::uint32_t sequence = 0;
    std::string url;
};

/// Brings the installed voices up to date. A voice's patches are downloaded and unpacked one after another, in the
/// service's order, and take effect together or not at all; after a failure the voice waits for the next request.
/// Main thread only.
class VoiceUpdater final : private KTNetwork::ResumingDownloaderDelegate {
public:
    explicit VoiceUpdater(VoiceManager& manager) : m_manager(manager) {}

    void requestVoiceUpdates();

    // The reply arrives in these steps.
    void handleVoiceUpdate(const std::string& voiceId, std::uint32_t sequence, const std::string& url);
    void doneWithVoiceUpdateList();

private:
    struct Update {
        std::deque<UpdateRecord> patches;
        /// Set from the first patch on.
        std::unique_ptr<KTNetwork::ResumingDownloader> downloader;
    };

    void ResumingDownloaderProgress(KTNetwork::ResumingDownloader*, int, int) override {}
    void ResumingDownloaderComplete(KTNetwork::ResumingDownloader* downloader) override;
    void ResumingDownloaderError(KTNetwork::ResumingDownloader* downloader, const std::string& errorText) override;

    void downloadNextUpdateZip(Update& update);
    void onPatchUnpacked(const std::string& voiceId, bool succeeded);
    bool installPatchedVoice(const std::string& voiceId);
    void endUpdate(std::string voiceId);

    VoiceManager& m_manager;
    std::map<std::string, Update> m_updates;
    KTCore::TaskQueue m_unpacking;
};
