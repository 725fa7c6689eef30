#pragma once

#include "KTPlatform/audio/SampleSource.h"

#include <functional>
#include <memory>
#include <string>

namespace KTPlatform {

/// One source that is playing. Destroying it stops the sound at once, and no end is reported after that.
class Playback {
public:
    virtual ~Playback() = default;
    /// 0 is silent, 1 the source's own level.
    virtual void setGain(float gain) = 0;
};

/// Mixes any number of sources into the machine's sound. Main thread only.
class SoundOutput {
public:
    using Completion = std::function<void()>;

    /// The output that everybody shares; it lives while anyone holds it. Where no device can be opened, what it
    /// plays takes as long as it would on a device, and nobody hears it.
    static std::shared_ptr<SoundOutput> acquire();
    /// What acquire() gives from now on, in place of the device; null undoes that. For tests.
    static void substitute(std::shared_ptr<SoundOutput> output);

    virtual ~SoundOutput() = default;

    /// `onFinished` is called once, from the main run loop, when the source has ended; it may destroy the playback.
    /// Null when the source's format cannot be played. The output must outlive its playbacks.
    virtual std::unique_ptr<Playback> play(std::unique_ptr<SampleSource> source, float gain, Completion onFinished) = 0;
    /// Why nothing can be heard; empty when all is well.
    virtual std::string problem() const { return ""; }
    /// Call before a prompt, which the driver must hear: an output that has found no device looks for one again, at
    /// most once in a while, so that what plays from then on is heard. It may take a moment.
    virtual void preparePrompt() {}
};

} // namespace KTPlatform
