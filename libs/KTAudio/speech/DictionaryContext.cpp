#include "KTAudio/speech/DictionaryContext.h"

#include "KTAudio/AudioManager.h"
#include "KTAudio/Shader.h"
#include "KTCore/Errors.h"
#include "KTCore/string/StringTokenizer.h"

#include <algorithm>

namespace KTAudio {
namespace {

using namespace KTCore;

constexpr char kDigitPlaceholder = '#';
constexpr int kMaxNumberDepth = 12;

} // namespace

int DictionaryContext::play(const char* text) {
    const auto playlist = makeRef<Shader>();
    playlist->setSoundSelector(Shader::SoundSelector::Sequence);
    const Phrase phrase = phraseOf(text, 0).value_or(Phrase());
    for (Sound* sound : phrase.sounds) {
        playlist->addSound(sound);
    }
    m_playContext = AudioManager::play(Category::Voice, playlist.get(), VolumeMax, KTXC_ONE, false, this);
    return m_playContext == kNoPlayContext ? ERROR_FAILED : ERROR_NONE;
}

void DictionaryContext::stop() {
    AudioManager::stop(m_playContext);
}

bool DictionaryContext::canPlay(const char* text) {
    return phraseOf(text, 0).value_or(Phrase()).hasWord;
}

void DictionaryContext::onFinishedPlaying(PlayContext) {
    m_playContext = kNoPlayContext;
    reportFinished();
}

std::optional<DictionaryContext::Phrase> DictionaryContext::phraseOf(const char* text, int numberDepth) const {
    if (numberDepth > kMaxNumberDepth) {
        return std::nullopt;
    }
    Phrase phrase;
    StringTokenizer words(text, nullptr, StringTokenizer::kSkipWhitespace);
    for (String word; words.readToken(word);) {
        if (const char* soundName = dictionary().getString(word, nullptr)) {
            if (const ObjectRef<Sound> sound = loadSound(soundName)) {
                phrase.sounds.push_back(sound);
                phrase.hasWord = true;
            }
        } else if (String::isNumber(word.at(0))) {
            if (const std::optional<Phrase> number = phraseOf(wordsOfNumber(word), numberDepth + 1)) {
                phrase.sounds.insert(phrase.sounds.end(), number->sounds.begin(), number->sounds.end());
            } else if (numberDepth > 0) {
                return std::nullopt;
            }
        }
    }
    return phrase;
}

String DictionaryContext::wordsOfNumber(const String& number) const {
    std::string pattern = number.str();
    std::replace_if(pattern.begin(), pattern.end(), String::isNumber, kDigitPlaceholder);

    std::string words = dictionary().getString(pattern.c_str());
    const char* digit = number.begin();
    for (char& character : words) {
        if (character == kDigitPlaceholder) {
            digit = std::find_if(digit, number.end(), String::isNumber);
            if (digit == number.end()) {
                return {};
            }
            character = *digit++;
        }
    }
    return words;
}

ObjectRef<Sound> DictionaryContext::loadSound(const String& soundName) const {
    if (soundName.isEmpty()) {
        return nullptr;
    }
    return adoptRef(Sound::create(Path::combine(config().getString(kVoiceGroup, "path"), soundName).c_str()));
}

const Dictionary& DictionaryContext::dictionary() const {
    return config().getGroup("dictionary");
}

} // namespace KTAudio
