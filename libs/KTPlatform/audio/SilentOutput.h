#pragma once

#include "KTPlatform/audio/SoundOutput.h"

namespace KTPlatform {

/// Plays to nobody, at the pace of the platform's clock: every sound takes as long as it would on a device.
class SilentOutput : public SoundOutput {
public:
    /// How late, at most, an end is noticed.
    static constexpr int kTickMs = 20;

    std::unique_ptr<Playback> play(std::unique_ptr<SampleSource> source, float gain, Completion onFinished) override;
};

} // namespace KTPlatform
