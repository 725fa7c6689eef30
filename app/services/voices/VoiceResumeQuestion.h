#pragma once

#include "KTUI/Alert.h"

class VoiceDownloads;

/// Asks, after a launch, whether the downloads that the last run left unfinished shall go on.
class VoiceResumeQuestion : public KTUI::Owner {
public:
    explicit VoiceResumeQuestion(VoiceDownloads& downloads) : m_downloads(downloads) {}

    /// Announces EVENT_VOICE_RESUME_CHECK_DONE after the answer, or at once when there is nothing to resume or guidance
    /// is running. Without a network the question is not asked, and nothing is announced.
    void check();

private:
    void offerResumeDialog();
    void onAnswer(int button);

    VoiceDownloads& m_downloads;
    KTUI::AlertPtr m_dialog;
};
