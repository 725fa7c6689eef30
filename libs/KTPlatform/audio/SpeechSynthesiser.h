#pragma once

#include "KTPlatform/audio/SampleSource.h"

#include <memory>
#include <string>

namespace KTPlatform {

/// Turns text into sound. Main thread only; the work itself is done in the background.
class SpeechSynthesiser {
public:
    static constexpr int kNormalPitch = 50;

    struct Voice {
        /// One of the synthesiser's own voices, optionally with a variant: "en-us", "en-gb+f3".
        std::string name;
        int wordsPerMinute = 0;
        /// From 0 to 100.
        int pitch = kNormalPitch;
    };

    /// The machine's synthesiser, or its substitute.
    static SpeechSynthesiser& current();
    /// Starts the machine's synthesiser with its default voice on a thread of its own, so that choosing the first voice
    /// waits for less or nothing. Call early, on the main thread; later calls, and calls while a substitute stands in,
    /// do nothing.
    static void prepare();
    /// What current() gives from now on; null undoes that. The caller keeps it alive. For tests.
    static void substitute(SpeechSynthesiser* synthesiser);

    virtual ~SpeechSynthesiser() = default;

    virtual bool hasVoice(const std::string& name) = 0;
    /// The sound of plain UTF-8 text, which is silent for the moment that it takes to make. Null when the synthesiser
    /// cannot be started.
    virtual std::unique_ptr<SampleSource> speak(const std::string& text, const Voice& voice) = 0;
};

} // namespace KTPlatform
