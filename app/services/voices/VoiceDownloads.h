#pragma once

#include "KTCore/task/TaskQueue.h"
#include "KTNetwork/ResumingDownloader.h"
#include "app/services/voices/VoiceDownloadStatus.h"
#include "app/services/voices/VoiceDownloadTicket.h"

#include <deque>
#include <set>

class VoiceManager;

/// The queue of voices to download. Its head goes through three steps: a ticket from the account service, the download
/// of the archive, and the installation on a worker. Main thread only; VoiceManager describes the public operations.
class VoiceDownloads final : private KTNetwork::ResumingDownloaderDelegate {
public:
    /// The error of a ticket request that reached the service.
    static constexpr int kRefusedByService = -1;
    /// A failed download or installation is begun again this often, after a pause; then the voice leaves the queue.
    static constexpr int kRetryCount = 3;
    static constexpr int kRetryPauseMs = 5000;

    explicit VoiceDownloads(VoiceManager& manager) : m_manager(manager) {}

    VoiceDownloadStatus status() const { return m_status; }
    float progress() const { return m_progress; }
    bool isBusy() const;
    bool isQueueEmpty() const { return m_queue.empty(); }
    bool isQueuedForDownload(const std::string& voiceId) const;
    bool isBeingDownloaded(const std::string& voiceId) const;
    bool partialDownloadExists(const std::string& voiceId) const { return m_begun.contains(voiceId); }
    /// Whether the latest ticket request, of any voice, was this voice's and got no usable ticket, from the service or
    /// for want of a way to it. The voice then waits in the queue until it is started again; nothing tries it by
    /// itself.
    bool ticketWasRefused(const std::string& voiceId) const { return m_refusedVoiceId == voiceId; }
    /// The same for whichever voice the latest request was for: the queue then waits at its head.
    bool latestTicketWasRefused() const { return !m_refusedVoiceId.empty(); }

    void enqueueDownload(const std::string& voiceId);
    void kickDownloadQueue();
    void pauseDownload(const std::string& voiceId);
    void removeDownloadFromQueue(std::string voiceId);
    void stopVoiceDownload();
    void clearDownloadQueue();
    /// Replaces the queue by the one in the preferences.
    void deserializeDownloadQueue();
    /// Stops the transfer of an archive and keeps what has arrived. False when none was running.
    bool interrupt();

    // The account service answers each ticket request with one of these.
    void handleVoiceDownloadResponse(const VoiceDownloadTicket& ticket);
    void handleVoiceDownloadError(int error);

private:
    void ResumingDownloaderProgress(KTNetwork::ResumingDownloader* downloader, int bytesFetched, int total) override;
    void ResumingDownloaderComplete(KTNetwork::ResumingDownloader* downloader) override;
    void ResumingDownloaderError(KTNetwork::ResumingDownloader* downloader, const std::string& errorText) override;

    void startNext();
    void requestTicket();
    bool acceptsTicketReply();
    void startDownload();
    void startInstallation();
    void onInstallationEnded(const std::string& voiceId, bool succeeded);
    void onFailure();
    void endCurrent(VoiceDownloadStatus status);
    void setDownloadStatus(VoiceDownloadStatus status);
    void serializeDownloadQueue() const;

    VoiceManager& m_manager;
    std::deque<std::string> m_queue;
    VoiceDownloadStatus m_status = VoiceDownloadStatus::Idle;
    float m_progress = 0;
    int m_failures = 0;
    /// The voice that the status speaks of while it is busy. After a pause, an installation may outlast that.
    std::string m_currentVoiceId;
    /// The voice of the last ticket request that was sent.
    std::string m_requestedVoiceId;
    bool m_isWaitingForTicket = false;
    std::string m_refusedVoiceId;
    VoiceDownloadTicket m_currentTicket;
    std::set<std::string> m_begun;
    std::set<std::string> m_installing;
    std::unique_ptr<KTNetwork::ResumingDownloader> m_downloader;
    KTCore::ScopedTimer m_retryTimer;
    KTCore::TaskQueue m_installations;
};
