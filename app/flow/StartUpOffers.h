#pragma once

#include "KTCore/event/EventListener.h"
#include "KTUI/Alert.h"
#include "KTUI/Owner.h"

class AlertQueue;
class FlowControllerBase;

/// What the user is offered once the start-up screens are behind: to resume an interrupted pre-load, to fetch a voice,
/// to see the new voices, and on the third launch to rate the application. An offer would cover the next turn of a trip
/// that resumes at start, so it waits while that trip begins and then while guidance is in front of a car on the move.
class StartUpOffers : public KTUI::Owner {
public:
    StartUpOffers(FlowControllerBase& flow, AlertQueue& alerts) : m_flow(flow), m_alerts(alerts) {}

    /// Makes at most one offer. Unless it was the pre-load's or the first voice's, the voice manager has its turn next.
    void offer(bool hasSuspendedPreload);
    /// After the voice manager's turn.
    void countLaunchForReview();

private:
    bool mayOffer() const;
    void offerResuming();
    void introduceVoices();
    void downloadDefaultVoice();
    void watchDefaultVoiceDownload();
    void onDefaultVoiceDownloadStatus();
    void tellDefaultVoiceFailed();
    void dropFailureOnceVoiceIsThere();
    void offerNewVoices();
    void showVoiceList();
    void queue(const std::string& title, const std::string& message, std::vector<std::string> buttons,
               std::function<void(bool accepted)> onAnswer);

    FlowControllerBase& m_flow;
    AlertQueue& m_alerts;
    /// The note that the voice is on its way, which a failure takes back.
    KTUI::AlertPtr m_downloadNote;
    /// That the voice could not be downloaded, from when the download fails until it is answered or dropped.
    KTUI::AlertPtr m_failureAlert;
    bool m_isWatchingDownload = false;
    bool m_isSubscribedToDownloads = false;
    KTCore::EventListener m_downloadEvents;
};
