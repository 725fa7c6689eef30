#include "app/services/voices/VoiceResumeQuestion.h"

#include "KTCore/event/EventManager.h"
#include "KTNetwork/NetworkManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/services/voices/VoiceDownloads.h"
#include "app/stores/AppEvents.h"

void VoiceResumeQuestion::check() {
    m_downloads.deserializeDownloadQueue();
    if (m_downloads.isQueueEmpty() || KTUI::send(app().guidanceLayer(), &GuidanceLayer::isGuidanceActive)) {
        KTCore::EventManager::broadcastEvent(EVENT_VOICE_RESUME_CHECK_DONE);
    } else {
        offerResumeDialog();
    }
}

void VoiceResumeQuestion::offerResumeDialog() {
    if (m_dialog || !KTNetwork::NetworkManager::isConnected()) {
        return;
    }
    m_dialog = std::make_shared<KTUI::Alert>("", getString("VoiceDownloadResumeText"),
                                             std::vector{getString("Cancel"), getString("Download")});
    m_dialog->onClick = guard([this, dialog = m_dialog.get()](int button) {
        // A press is followed by the dismissal; only the first counts.
        if (dialog == m_dialog.get()) {
            onAnswer(button);
        }
    });
    m_dialog->onDismiss = m_dialog->onClick;
    flow().addAlertView(m_dialog);
}

void VoiceResumeQuestion::onAnswer(int button) {
    const bool isCancelled = button == m_dialog->cancelButton();
    m_dialog.reset();
    if (isCancelled) {
        m_downloads.clearDownloadQueue();
    } else {
        m_downloads.kickDownloadQueue();
    }
    KTCore::EventManager::broadcastEvent(EVENT_VOICE_RESUME_CHECK_DONE);
}
