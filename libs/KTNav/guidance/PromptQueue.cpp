#include "KTNav/guidance/PromptQueue.h"

#include "KTAudio/AudioManager.h"
#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/SessionRecorder.h"

#include <utility>

namespace KTNav {

using KTAudio::AudioManager;
using KTCore::EventManager;

PromptQueue::~PromptQueue() {
    // Stopping a phrase starts the closing gap, so the timer goes last, with the members.
    m_phrases.clear();
    AudioManager::stop(this);
}

void PromptQueue::speak(const char* phrase, bool flush) {
    enqueue(phrase, flush ? Urgency::Flushing : Urgency::Queued);
}

void PromptQueue::announce(const char* phrase) {
    enqueue(phrase, Urgency::Announcement);
}

void PromptQueue::enqueue(const char* phrase, Urgency urgency) {
    if (!m_isVoiceEnabled) {
        return;
    }
    const bool opensPrompt = !m_isPromptActive;
    if (opensPrompt) {
        EventManager::broadcastEvent(EVENT_VOICE_PROMPT_BEGIN);
    }

    dropQueue(urgency);
    m_phrases.emplace_back(phrase);
    if (urgency == Urgency::Announcement) {
        m_queuesAnnouncement = true;
        m_isAnnouncing = false;
    }
    if (urgency != Urgency::Queued && !m_isAnnouncing) {
        stopPhrase();
    }

    if (opensPrompt) {
        m_isPromptActive = true;
        startGap();
    } else if (m_gapTimer.isRunning()) {
        m_gapTimer.stop();
        speakNext();
    }
}

void PromptQueue::silence() {
    m_phrases.clear();
    m_queuesAnnouncement = false;
    m_isAnnouncing = false;
    stopPhrase();
}

/// An announcement that has not been heard yet outlasts an urgent phrase, but not a newer announcement.
void PromptQueue::dropQueue(Urgency urgency) {
    if (urgency == Urgency::Queued) {
        return;
    }
    const bool keepsAnnouncement = urgency == Urgency::Flushing && m_queuesAnnouncement;
    m_phrases.erase(m_phrases.begin() + (keepsAnnouncement ? 1 : 0), m_phrases.end());
    m_queuesAnnouncement = keepsAnnouncement;
}

void PromptQueue::enableVoice(bool enabled) {
    m_isVoiceEnabled = enabled;
    if (!enabled) {
        silence();
    }
    EventManager::broadcastEvent(EVENT_VOICE_GUIDANCE_ENABLED_CHANGED);
}

void PromptQueue::speakNext() {
    while (!m_phrases.empty()) {
        const KTCore::String phrase = m_phrases.front();
        m_phrases.pop_front();
        const bool isAnnouncement = std::exchange(m_queuesAnnouncement, false);
        m_playHandle = AudioManager::play(phrase.c_str(), KTAudio::VolumeMax, this);
        m_recorder.recordVoice(&GuidanceLogWriter::writeVoiceBegin, phrase.c_str(), m_playHandle);
        if (m_playHandle != KTAudio::kNoPlayContext) {
            m_phraseBeingSaid = phrase;
            m_isAnnouncing = isAnnouncement;
            return;
        }
    }
    startGap();
}

void PromptQueue::stopPhrase() {
    // The voice may tell of the end at once, and the next phrase then starts before the stop returns.
    m_phraseBeingSaid = KTCore::String();
    if (m_playHandle != KTAudio::kNoPlayContext) {
        AudioManager::stop(m_playHandle);
    }
}

void PromptQueue::startGap() {
    if (!m_gapTimer.isRunning()) {
        m_gapTimer.startOnce(kGapMs, [this] { onTimer_voice(); });
    }
}

void PromptQueue::onTimer_voice() {
    if (!m_phrases.empty()) {
        speakNext();
        return;
    }
    m_isPromptActive = false;
    m_recorder.endPromptTail();
    EventManager::broadcastEvent(EVENT_VOICE_PROMPTS_END);
}

void PromptQueue::onFinishedPlaying(KTAudio::PlayContext) {
    m_phraseBeingSaid = KTCore::String();
    m_isAnnouncing = false;
    m_recorder.recordVoice(&GuidanceLogWriter::writeVoiceEnd, m_playHandle);
    speakNext();
}

} // namespace KTNav
