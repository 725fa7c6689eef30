#pragma once

#include "KTAudio/AudioTypes.h"
#include "KTAudio/Sound.h"
#include "KTAudio/speech/TTSContext.h"

#include <optional>
#include <vector>

namespace KTAudio {

/// The recorded-phrase voice: it plays one sound file for each word, on a mixing channel.
///
/// The configuration's group "dictionary" maps a word to its sound in the folder "voice"/"path", or to "" for a silent
/// word. A key with '#' for each digit gives a number's format: with "##" set to "#0 #", 25 is spoken as "20 5".
/// Whatever has no sound is left out.
class DictionaryContext final : public TTSContext, private PlayDelegate {
public:
    int play(const char* text) override;
    void stop() override;
    /// Whether any word of the text has a sound; numbers do not count.
    bool canPlay(const char* text) override;

private:
    using Sounds = std::vector<KTCore::ObjectRef<Sound>>;

    struct Phrase {
        Sounds sounds;
        bool hasWord = false;
    };

    void onFinishedPlaying(PlayContext context) override;

    /// Nothing when, inside a number, formats lead back to themselves.
    std::optional<Phrase> phraseOf(const char* text, int numberDepth) const;
    /// The words that a number is spoken as; empty when it has no format that fits.
    KTCore::String wordsOfNumber(const KTCore::String& number) const;
    KTCore::ObjectRef<Sound> loadSound(const KTCore::String& soundName) const;
    const KTCore::Dictionary& dictionary() const;

    PlayContext m_playContext = kNoPlayContext;
};

} // namespace KTAudio
