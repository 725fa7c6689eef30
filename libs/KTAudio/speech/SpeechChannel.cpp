#include "KTAudio/speech/SpeechChannel.h"

#include "KTAudio/speech/AcapelaContext.h"
#include "KTAudio/speech/DictionaryContext.h"
#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"

#include <utility>

namespace KTAudio {
namespace {

using namespace KTCore;

/// How many utterances a delegate may start, each from the end of the one before, while a new one waits to begin.
constexpr int kMaxUtterancesToCutShort = 32;

std::shared_ptr<TTSContext> allocateContext(const char* name) {
    if (String::icmp(name, "dictionary") == 0) {
        return std::make_shared<DictionaryContext>();
    }
    return String::icmp(name, "acapela") == 0 ? std::make_shared<AcapelaContext>() : nullptr;
}

std::shared_ptr<TTSContext> createContext(Config& voice) {
    const auto context = allocateContext(voice.getString(TTSContext::kVoiceGroup, "context"));
    return context && context->initialize(&voice) == ERROR_NONE ? context : nullptr;
}

} // namespace

int SpeechChannel::setVoice(Config* voice) {
    m_queuedVoice.reset();
    // There is no voice while the delegate hears the end, so it cannot start another utterance with the old one.
    if (const auto previous = std::exchange(m_context, nullptr); previous && m_playContext != kNoPlayContext) {
        previous->stop();
    }
    if (!voice) {
        return ERROR_NONE;
    }
    m_context = createContext(*voice);
    if (!m_context) {
        return ERROR_FAILED;
    }
    m_context->setCompletion([this] { utteranceFinished(); });
    setActive(m_active);
    EventManager::broadcastEvent(EVENT_VOICE_CHANGED);
    return ERROR_NONE;
}

int SpeechChannel::queueVoice(Config* voice) {
    if (m_playContext == kNoPlayContext) {
        return setVoice(voice);
    }
    m_queuedVoice = voice;
    return ERROR_NONE;
}

PlayContext SpeechChannel::play(const char* text, PlayDelegate* delegate) {
    // The delegate that is told of the end may free the caller's text.
    const String phrase(text);
    if (!stopForNextUtterance() || !m_context || m_context->play(m_context->expand(phrase)) != ERROR_NONE) {
        return kNoPlayContext;
    }
    m_sequenceNumber = nextPlaySequence(m_sequenceNumber);
    m_playContext = makePlayContext(kChannelId, m_sequenceNumber);
    m_delegate = delegate;
    return m_playContext;
}

void SpeechChannel::stop() {
    if (const auto context = m_context; context && m_playContext != kNoPlayContext) {
        context->stop();
    }
}

bool SpeechChannel::canPlay(const char* text) const {
    return m_context && m_context->canPlay(translatedOrSame(text));
}

String SpeechChannel::translateStreetName(const char* name) const {
    return m_context ? m_context->translateStreetName(translatedOrSame(name)) : String();
}

void SpeechChannel::setActive(bool active) {
    m_active = active;
    if (m_context && active) {
        m_context->activate();
    } else if (m_context) {
        m_context->deactivate();
    }
}

void SpeechChannel::setVolume(int volume) {
    if (m_context) {
        m_context->setVolume(volume);
    }
}

bool SpeechChannel::stopForNextUtterance() {
    for (int count = 0; count < kMaxUtterancesToCutShort && m_playContext != kNoPlayContext; ++count) {
        stop();
    }
    return m_playContext == kNoPlayContext;
}

void SpeechChannel::utteranceFinished() {
    const PlayContext context = std::exchange(m_playContext, kNoPlayContext);
    PlayDelegate* delegate = std::exchange(m_delegate, nullptr);
    if (const auto voice = m_queuedVoice) {
        setVoice(*voice);
    }
    if (delegate) {
        delegate->onFinishedPlaying(context);
    }
}

String SpeechChannel::translatedOrSame(const char* text) const {
    const String translated = m_context->expand(text);
    return translated.isEmpty() ? String(text) : translated;
}

} // namespace KTAudio
