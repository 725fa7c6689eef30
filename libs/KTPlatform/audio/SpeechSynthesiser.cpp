#include "KTPlatform/audio/SpeechSynthesiser.h"

#include "KTPlatform/RunLoop.h"
#include "KTPlatform/SharedLibrary.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>
#include <vector>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

namespace KTPlatform {
namespace {

constexpr size_t kMaxVoiceNameLength = 39;
constexpr int kMaxPitch = 100;
constexpr int kContinue = 0;
constexpr int kAbort = 1;

struct Espeak {
    SharedLibrary library{"libespeak-ng.so.1"};
    KT_LIBRARY_FUNCTION(library, espeak_Initialize);
    KT_LIBRARY_FUNCTION(library, espeak_ListVoices);
    KT_LIBRARY_FUNCTION(library, espeak_SetParameter);
    KT_LIBRARY_FUNCTION(library, espeak_SetSynthCallback);
    KT_LIBRARY_FUNCTION(library, espeak_SetVoiceByName);
    KT_LIBRARY_FUNCTION(library, espeak_Synth);
};

const Espeak& espeak() {
    return libraryFunctions<Espeak>();
}

/// The library has one state for the whole process.
std::mutex& libraryMutex() {
    static std::mutex mutex;
    return mutex;
}

/// Voice names come with downloads, and the library takes them as paths.
bool isPlainVoiceName(const std::string& name) {
    const auto isAllowed = [](unsigned char character) {
        return std::isalnum(character) || character == '-' || character == '_' || character == '+';
    };
    return !name.empty() && name.size() <= kMaxVoiceNameLength && std::all_of(name.begin(), name.end(), isAllowed);
}

bool selectVoice(const std::string& name) {
    if (!isPlainVoiceName(name)) {
        return false;
    }
    if (espeak().espeak_SetVoiceByName(name.c_str()) == EE_OK) {
        return true;
    }
    // Some voices, such as "en-gb", are known only by their language.
    const size_t plus = name.find('+');
    const std::string language = name.substr(0, plus);
    for (const espeak_VOICE** voice = espeak().espeak_ListVoices(nullptr); *voice; ++voice) {
        // The first byte is the language's priority.
        if (language == (*voice)->languages + 1) {
            const std::string variant = plus == std::string::npos ? "" : name.substr(plus);
            return espeak().espeak_SetVoiceByName(((*voice)->identifier + variant).c_str()) == EE_OK;
        }
    }
    return false;
}

/// Control characters would be taken as commands, and texts hold street names from a server.
std::string withoutCommands(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](unsigned char character) { return character < ' '; }, ' ');
    return text;
}

/// The library reads ".5" as "dot five", but "0.5" as a number.
std::string withLeadingZeros(std::string text) {
    for (size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', dot + 1)) {
        const bool startsWord = dot == 0 || text[dot - 1] == ' ';
        if (startsWord && std::isdigit(static_cast<unsigned char>(text[dot + 1]))) {
            text.insert(dot++, "0");
        }
    }
    return text;
}

/// One text, synthesised on a thread of its own.
class Utterance : public SampleSource {
public:
    Utterance(int sampleRate, const std::string& text, const SpeechSynthesiser::Voice& voice)
        : m_sampleRate(sampleRate), m_thread([this, text, voice, work = std::make_unique<RunLoop::BackgroundWork>()] {
              synthesise(text, voice);
          }) {}

    ~Utterance() override {
        m_abandoned = true;
        m_thread.join();
    }

    AudioFormat format() const override { return {m_sampleRate, 1}; }

    size_t read(std::span<int16_t> samples) override {
        if (!m_ready) {
            std::fill(samples.begin(), samples.end(), 0);
            return samples.size();
        }
        const size_t count = std::min(samples.size(), m_samples.size() - m_position);
        std::copy_n(m_samples.data() + m_position, count, samples.begin());
        m_position += count;
        return count;
    }

    static int onSamples(short* samples, int count, espeak_EVENT* events) {
        auto& utterance = *static_cast<Utterance*>(events->user_data);
        if (samples) {
            utterance.m_samples.insert(utterance.m_samples.end(), samples, samples + count);
        }
        return utterance.m_abandoned ? kAbort : kContinue;
    }

private:
    void synthesise(const std::string& text, const SpeechSynthesiser::Voice& voice) {
        std::lock_guard lock(libraryMutex());
        if (!m_abandoned && selectVoice(voice.name)) {
            espeak().espeak_SetParameter(espeakRATE,
                                         std::clamp(voice.wordsPerMinute, espeakRATE_MINIMUM, espeakRATE_MAXIMUM), 0);
            espeak().espeak_SetParameter(espeakPITCH, std::clamp(voice.pitch, 0, kMaxPitch), 0);
            const std::string plain = withLeadingZeros(withoutCommands(text));
            espeak().espeak_Synth(plain.c_str(), plain.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                                  this);
        }
        m_ready = true;
    }

    int m_sampleRate;
    std::vector<int16_t> m_samples;
    size_t m_position = 0;
    std::atomic<bool> m_ready = false;
    std::atomic<bool> m_abandoned = false;
    std::thread m_thread;
};

class MachineSynthesiser : public SpeechSynthesiser {
public:
    MachineSynthesiser() {
        if (!espeak().library.isUsable()) {
            return;
        }
        m_sampleRate = espeak().espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        espeak().espeak_SetSynthCallback(Utterance::onSamples);
    }

    /// Loads what the voices of the default language share, which takes most of the time that a first voice takes.
    void preload() {
        std::lock_guard lock(libraryMutex());
        if (m_sampleRate > 0) {
            espeak().espeak_SetVoiceByName(ESPEAKNG_DEFAULT_VOICE);
        }
    }

    bool hasVoice(const std::string& name) override {
        std::lock_guard lock(libraryMutex());
        return m_sampleRate > 0 && selectVoice(name);
    }

    std::unique_ptr<SampleSource> speak(const std::string& text, const Voice& voice) override {
        return m_sampleRate > 0 ? std::make_unique<Utterance>(m_sampleRate, text, voice) : nullptr;
    }

private:
    /// Not positive without a usable engine, which leaves the machine without voices.
    int m_sampleRate = 0;
};

SpeechSynthesiser* substituteSynthesiser = nullptr;

MachineSynthesiser& machineSynthesiser() {
    static MachineSynthesiser machine;
    return machine;
}

/// Joined at exit, so that the library is never left half started.
class Preparation {
public:
    Preparation() : m_thread([] { machineSynthesiser().preload(); }) {}
    Preparation(const Preparation&) = delete;
    Preparation& operator=(const Preparation&) = delete;
    ~Preparation() { m_thread.join(); }

private:
    std::thread m_thread;
};

} // namespace

SpeechSynthesiser& SpeechSynthesiser::current() {
    if (substituteSynthesiser) {
        return *substituteSynthesiser;
    }
    return machineSynthesiser();
}

void SpeechSynthesiser::prepare() {
    if (!substituteSynthesiser) {
        static const Preparation preparation;
    }
}

void SpeechSynthesiser::substitute(SpeechSynthesiser* synthesiser) {
    substituteSynthesiser = synthesiser;
}

} // namespace KTPlatform
