#include "KTAudio/speech/AcapelaContext.h"

#include "KTAudio/AudioManager.h"
#include "KTAudio/speech/VoiceFont.h"
#include "KTCore/Errors.h"
#include "KTCore/string/StringTokenizer.h"
#include "KTCore/system/Console.h"

#include <algorithm>

namespace KTAudio {
namespace {

using namespace KTCore;

constexpr const char* kLogCategory = "KTAudio::Speech";
constexpr const char* kGroup = "acapela";
constexpr int kDefaultWordsPerMinute = 180;
constexpr int kDefaultMaxVolume = 200;

} // namespace

int AcapelaContext::initialize(Config* voice) {
    if (const int error = TTSContext::initialize(voice)) {
        return error;
    }
    const char* fontName = voice->getString(kGroup, "voicefont");
    const auto font = findVoiceFont(fontName);
    if (!font) {
        Console::printError(kLogCategory, "no voice font '%s'", fontName);
        return ERROR_FAILED;
    }
    Console::print(kLogCategory, "Selecting acapela voice: '%s'", fontName);
    m_voice = *font;
    m_voice.wordsPerMinute = voice->getInt32(kGroup, "rate", kDefaultWordsPerMinute);
    m_maxVolume = static_cast<float>(voice->getInt32(kGroup, "maxvolume", kDefaultMaxVolume));
    setVolume(AudioManager::getCategoryVolume(Category::Voice));
    Console::print(kLogCategory, "Acapela volume is at %f", m_speakerVolume);
    return ERROR_NONE;
}

int AcapelaContext::play(const char* text) {
    if (!m_active) {
        return ERROR_NOT_ACTIVE;
    }
    auto speech = KTPlatform::SpeechSynthesiser::current().speak(post_process_string(text).str(), m_voice);
    m_channel.preparePrompt();
    return speech ? m_channel.play(std::move(speech), gain(), [this] { reportFinished(); }) : ERROR_FAILED;
}

void AcapelaContext::stop() {
    m_channel.stop();
}

String AcapelaContext::translateStreetName(const char* name) {
    const String translated = TTSContext::translateStreetName(name);
    return translated.isEmpty() ? String(name) : translated;
}

void AcapelaContext::activate() {
    m_active = true;
    m_channel.setGain(gain());
}

void AcapelaContext::deactivate() {
    m_active = false;
    m_channel.setGain(gain());
}

void AcapelaContext::setVolume(int volume) {
    m_speakerVolume = m_maxVolume * static_cast<float>(std::clamp(volume, VolumeMin, VolumeMax)) / VolumeMax;
    m_channel.setGain(gain());
}

String AcapelaContext::post_process_string(const char* text) {
    static const RegEx kLeadingZeros(R"(^0+(\.[0-9]+)$)");
    String prepared;
    StringTokenizer tokens(text, nullptr, StringTokenizer::kQuotedStrings | StringTokenizer::kReturnDelimiters);
    for (String token; tokens.readToken(token);) {
        RegEx::MatchResults match;
        prepared += kLeadingZeros.matchExact(token, &match) ? match.getGroup(1) : token;
    }
    return prepared;
}

float AcapelaContext::gain() const {
    return m_active ? m_speakerVolume / kDefaultMaxVolume : 0;
}

} // namespace KTAudio
