#include "app/flow/StartUpOffers.h"

#include "KTCore/event/EventManager.h"
#include "KTCore/system/MainThread.h"
#include "KTNetwork/NetworkManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/MapPrecacheManager.h"
#include "app/core/Strings.h"
#include "app/flow/AlertQueue.h"
#include "app/flow/FlowControllerBase.h"
#include "app/services/voices/VoiceDownloads.h"
#include "app/services/voices/VoiceManager.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

namespace {

constexpr int kCancelButton = 0;
constexpr int kLaunchOfReviewReminder = 3;

bool isOnlineAndIdle() {
    return KTNetwork::NetworkManager::isConnected() && !app().guidanceLayer()->isGuidanceActive();
}

void markOffered(PrefBooleanName name) {
    PrefsManager::set(name, true);
    PrefsManager::saveState();
}

} // namespace

bool StartUpOffers::mayOffer() const {
    const GuidanceLayerState guidance = app().guidanceLayer()->state();
    const bool isGuidanceStarting =
        guidance == GUIDANCE_LAYER_WAITING_FOR_SIGNAL || guidance == GUIDANCE_LAYER_CALCULATING;
    return m_flow.readyToGo() && !isGuidanceStarting && !m_flow.guidanceIsInFrontOfAMovingCar();
}

void StartUpOffers::offer(bool hasSuspendedPreload) {
    if (hasSuspendedPreload && isOnlineAndIdle()) {
        offerResuming();
        return;
    }
    if (app().voiceManager()->voices().empty() && !PrefsManager::get(PrefBooleanName::HasIntroducedTTS)) {
        introduceVoices();
        return;
    }
    if (m_alerts.isEmpty() && !PrefsManager::get(PrefBooleanName::SeenNewVoices)) {
        offerNewVoices();
    }
    KTCore::EventManager::broadcastEvent(EVENT_VOICE_RESUME_CHECK);
}

void StartUpOffers::countLaunchForReview() {
    const int earlierLaunches = PrefsManager::get(PrefIntegerName::ReviewNagLaunchCount);
    if (earlierLaunches < 0 || !isOnlineAndIdle() || m_flow.readyToGo()) {
        return;
    }
    const int launches = earlierLaunches + 1;
    if (launches == kLaunchOfReviewReminder) {
        m_flow.openNonUpgradeRateMe();
    }
    PrefsManager::set(PrefIntegerName::ReviewNagLaunchCount, launches);
    PrefsManager::saveState();
}

void StartUpOffers::offerResuming() {
    queue("", getString("PrecacheResumeMessage"), {getString("Cancel"), getString("Resume")}, [](bool accepted) {
        if (accepted) {
            MapPrecacheManager::sharedInstance().resume();
        } else {
            MapPrecacheManager::sharedInstance().cancel();
        }
    });
}

void StartUpOffers::introduceVoices() {
    queue(getString("Introducing_TTSTitle"), getString("Introducing_TTSPopup"),
          {getString("MaybeLater"), getString("Download")}, [this](bool accepted) {
              if (accepted) {
                  downloadDefaultVoice();
              }
          });
    markOffered(PrefBooleanName::HasIntroducedTTS);
}

void StartUpOffers::downloadDefaultVoice() {
    m_downloadNote = KTUI::Alert::present("", getString("Introducing_TTSDownloadNowPopup"),
                                          {getString("OK"), getString("Introducing_TTSDownloadNowSettingsButton")},
                                          this, [this](int button) {
                                              if (button != kCancelButton) {
                                                  showVoiceList();
                                              }
                                          });
    watchDefaultVoiceDownload();
    app().voiceManager()->startDefaultVoiceDownload();
}

// The note comes before the account service has answered for the voice, and a failure must not leave it standing.
// Watching ends with the first outcome other than a retry: the failure, the installation, or the user's pause.
void StartUpOffers::watchDefaultVoiceDownload() {
    m_isWatchingDownload = true;
    if (m_isSubscribedToDownloads) {
        return;
    }
    m_isSubscribedToDownloads = true;
    m_downloadEvents.on(EVENT_VOICE_DOWNLOAD_STATUS_CHANGED, [this] { onDefaultVoiceDownloadStatus(); });
    m_downloadEvents.on(EVENT_VOICES_CHANGED, [this] { dropFailureOnceVoiceIsThere(); });
}

void StartUpOffers::onDefaultVoiceDownloadStatus() {
    if (!m_isWatchingDownload) {
        return;
    }
    VoiceManager& voices = *app().voiceManager();
    const bool isQueued = voices.isQueuedForDownload(VoiceManager::kDefaultVoiceId);
    switch (voices.downloadStatus()) {
    case VoiceDownloadStatus::Downloading:
    case VoiceDownloadStatus::Downloaded:
        // An archive that has arrived can still fail to install, and is then tried again. The user took the voice out
        // of the queue while it waited for another attempt; a later failure is another voice's.
        if (!isQueued) {
            m_isWatchingDownload = false;
        }
        break;
    case VoiceDownloadStatus::Failed:
        // A refused ticket, of this voice or of one ahead of it, stops the queue until the user starts it again; a
        // voice whose last attempt failed has left the queue. Any other failure is tried again.
        if (!isQueued || voices.downloads().latestTicketWasRefused()) {
            tellDefaultVoiceFailed();
        }
        break;
    default:
        m_isWatchingDownload = false;
    }
}

// The answer may come late, once a trip has begun: the message then waits as the offers do, so as not to cover the
// next turn.
void StartUpOffers::tellDefaultVoiceFailed() {
    m_isWatchingDownload = false;
    if (m_downloadNote) {
        m_downloadNote->dismiss(kCancelButton);
        m_downloadNote.reset();
    }
    m_failureAlert = std::make_shared<KTUI::Alert>("", getString("Introducing_TTSDownloadFailedPopup"),
                                                   std::vector<std::string>{getString("OK")});
    m_failureAlert->onDismiss = guard([this, alert = m_failureAlert.get()](int) {
        if (m_failureAlert.get() == alert) {
            m_failureAlert.reset();
        }
    });
    m_alerts.add(m_failureAlert, [this] { return mayOffer(); });
}

// Fetched from Settings while the message waited, the voice makes it untrue.
void StartUpOffers::dropFailureOnceVoiceIsThere() {
    if (m_failureAlert && app().voiceManager()->isVoiceDownloaded(VoiceManager::kDefaultVoiceId)) {
        m_alerts.takeBack(std::exchange(m_failureAlert, nullptr));
    }
}

void StartUpOffers::offerNewVoices() {
    queue(getString("NewVoices_Title"), getString("NewVoices_Popup"), {getString("MaybeLater"), getString("OK")},
          [this](bool accepted) {
              if (accepted) {
                  showVoiceList();
              }
          });
    markOffered(PrefBooleanName::SeenNewVoices);
}

void StartUpOffers::showVoiceList() {
    m_flow.selectSettings();
    m_flow.openSettingsAudioTTS();
    m_flow.openVoiceProductList();
}

void StartUpOffers::queue(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                          std::function<void(bool accepted)> onAnswer) {
    const auto alert = std::make_shared<KTUI::Alert>(title, message, std::move(buttons));
    alert->onClick = guard([onAnswer = std::move(onAnswer)](int button) { onAnswer(button != kCancelButton); });
    m_alerts.add(alert, [this] { return mayOffer(); });
    // A stored trip resumes once this pass of the start-up is over; then the offer knows whether it may come.
    KTCore::postToMainThread(guard([this] { m_alerts.showKeptBack(); }));
}
