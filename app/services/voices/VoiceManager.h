#pragma once

#include "KTCore/event/EventListener.h"
#include "app/services/voices/Voice.h"
#include "app/services/voices/VoiceDownloadStatus.h"
#include "app/services/voices/VoicePackage.h"

#include <cstdint>

namespace KTAudio {
class Sound;
}
class VoiceCatalogue;
class VoiceDownloads;
class VoiceResumeQuestion;
class VoiceUpdater;

/// The second parameter of EVENT_VOICE_PACKAGES_CHANGED and EVENT_VOICES_CHANGED.
enum VoiceChange : int { VOICE_CHANGE_LIST = 0, VOICE_CHANGE_PREVIEW = 1, VOICE_CHANGE_ICON = 2 };

/// The voices: which are installed and which speaks, the catalogue of those on offer, and their downloads and updates.
/// Reached through app().voiceManager(). Every call and every event is on the main thread.
class VoiceManager {
public:
    static constexpr const char* kStandardVoiceId = "Standard";
    /// Zevovuv, the synthesized voice that is offered first.
    static constexpr const char* kDefaultVoiceId = "1";

    VoiceManager();
    /// Aborts whatever is under way, and announces nothing.
    ~VoiceManager();

    // The installed voices.
    /// In the catalogue's order, without the standard voice.
    const VoiceList& voices() const { return m_voices; }
    const VoicePtr& standardVoice() const { return m_standardVoice; }
    /// Never null once the application has started.
    const VoicePtr& activeVoice() const { return m_activeVoice; }
    /// Null unless it is installed; so also for the standard voice.
    VoicePtr getVoiceById(const std::string& voiceId) const;
    bool isVoiceDownloaded(const std::string& voiceId) const { return getVoiceById(voiceId) != nullptr; }
    VoicePtr getFirstAvailableTTSVoice() const;
    /// Reads the installed voices afresh.
    void loadVoiceList();
    void reorderInstalledVoicesToMatchCache();

    /// It speaks from the next utterance on. Changes no preference and announces nothing. Null is ignored.
    void setVoice(VoicePtr voice);
    void selectFirstAvailableTTSVoice();
    /// The one that the preferences name, or the default voice when they name none. When that is not installed or TTS
    /// is off: the standard voice, and TTS goes off.
    void selectPreferredVoice();
    /// When the default voice is installed: selects it, saves that choice and announces EVENT_VOICES_CHANGED.
    void selectZevovuv();
    /// Both announce EVENT_VOICES_CHANGED. A deleted active voice gives way to the standard one, and TTS goes off.
    void deleteVoice(VoicePtr voice);
    void deleteAllVoices();

    // The catalogue.
    const VoicePackageList& voicePackages() const;
    /// EVENT_VOICE_PACKAGES_CHANGED follows within 20 seconds, and again for each preview and icon. Without an answer,
    /// the catalogue is the cached one, reduced to the installed voices; when that is empty the event carries an error.
    void populateVoicePackageList();
    bool outstandingPackageListRequest() const;

    bool previewExists(const std::string& voiceId) const;
    bool downloadedPreviewExists(const std::string& voiceId) const;
    bool embeddedPreviewExists(const std::string& voiceId) const;
    /// Null when there is no preview.
    KTCore::ObjectRef<KTAudio::Sound> previewSound(const std::string& voiceId) const;
    bool iconExists(const std::string& voiceId) const;
    /// Below the caches.
    std::string voiceIconPathFromId(const std::string& voiceId) const;

    // Downloads: one at a time, from the head of a queue that is kept in the preferences.
    VoiceDownloadStatus downloadStatus() const;
    /// From 0 to 1; see EVENT_VOICE_DOWNLOAD_PROGRESS.
    float progress() const;
    /// Queues the voice; without a network it only says so.
    void startVoiceDownload(const std::string& voiceId);
    void resumeDownload(const std::string& voiceId) { startVoiceDownload(voiceId); }
    /// Queues the default voice, which is selected once it is installed.
    void startDefaultVoiceDownload();
    void enqueueDownload(const std::string& voiceId);
    /// Starts the head of the queue, unless a download is running.
    void kickDownloadQueue();
    bool isQueuedForDownload(const std::string& voiceId) const;
    bool isBeingDownloaded(const std::string& voiceId) const;
    /// Whether a download of the voice was begun in this run and has not ended.
    bool partialDownloadExists(const std::string& voiceId) const;
    /// Keeps the queue, and what has arrived.
    void pauseDownload(const std::string& voiceId);
    void removeDownloadFromQueue(const std::string& voiceId);
    /// Also empties the queue.
    void stopVoiceDownload();

    /// Drops the updates that are under way and asks for those of the installed voices. Each voice that has been
    /// updated is announced by EVENT_VOICES_CHANGED.
    void requestVoiceUpdates();

    // For the account service's answers.
    VoiceCatalogue& catalogue() { return *m_catalogue; }
    VoiceDownloads& downloads() { return *m_downloads; }
    VoiceUpdater& updater() { return *m_updater; }

private:
    void subscribe();
    void fallBackToStandardVoice();

    VoicePtr m_standardVoice;
    VoicePtr m_activeVoice;
    VoiceList m_voices;
    std::unique_ptr<VoiceCatalogue> m_catalogue;
    std::unique_ptr<VoiceDownloads> m_downloads;
    std::shared_ptr<VoiceResumeQuestion> m_resumeQuestion;
    std::unique_ptr<VoiceUpdater> m_updater;
    KTCore::EventListener m_events;
};
