#pragma once

#include "KTAudio/AudioTypes.h"
#include "KTCore/string/String.h"
#include "KTCore/system/ScopedTimer.h"

#include <deque>

namespace KTNav {

class SessionRecorder;

/// Speaks phrases one after the other.
///
/// The phrases of one moment form a prompt, framed by EVENT_VOICE_PROMPT_BEGIN and EVENT_VOICE_PROMPTS_END, with a
/// short silence at either end in which other audio is turned down and up again.
class PromptQueue final : private KTAudio::PlayDelegate {
public:
    static constexpr int kGapMs = 350;

    explicit PromptQueue(SessionRecorder& recorder) : m_recorder(recorder) {}
    /// Cuts off what is being said, without an event.
    ~PromptQueue();
    PromptQueue(const PromptQueue&) = delete;
    PromptQueue& operator=(const PromptQueue&) = delete;

    /// Flushing drops the queue and cuts off what is being said, unless that is an announcement. A phrase that the
    /// voice cannot start is skipped.
    void speak(const char* phrase, bool flush = false);
    /// Flushes, and is then heard to the end: a later flushing phrase drops what follows it and waits behind it.
    void announce(const char* phrase);
    /// Drops the queue and cuts off what is being said; the prompt then ends as usual.
    void silence();

    void enableVoice(bool enabled);
    bool isVoiceEnabled() const { return m_isVoiceEnabled; }
    bool isPromptActive() const { return m_isPromptActive; }
    /// Whether the voice is saying this phrase at the moment.
    bool isSaying(const char* phrase) const { return !m_phraseBeingSaid.isEmpty() && m_phraseBeingSaid == phrase; }
    /// How long a new phrase is expected to wait: the gap until the voice has started once, then nothing.
    int getLatencyMs() const { return m_playHandle == KTAudio::kNoPlayContext ? kGapMs : 0; }

private:
    enum class Urgency { Queued, Flushing, Announcement };

    void enqueue(const char* phrase, Urgency urgency);
    void dropQueue(Urgency urgency);
    void speakNext();
    void stopPhrase();
    void startGap();
    void onTimer_voice();
    void onFinishedPlaying(KTAudio::PlayContext handle) override;

    SessionRecorder& m_recorder;
    std::deque<KTCore::String> m_phrases;
    /// Of the phrase started last, also after it has ended; none when it could not be started.
    KTAudio::PlayContext m_playHandle = KTAudio::kNoPlayContext;
    KTCore::String m_phraseBeingSaid;
    /// The first queued phrase is an announcement.
    bool m_queuesAnnouncement = false;
    bool m_isAnnouncing = false;
    bool m_isVoiceEnabled = true;
    bool m_isPromptActive = false;
    KTCore::ScopedTimer m_gapTimer;
};

} // namespace KTNav
