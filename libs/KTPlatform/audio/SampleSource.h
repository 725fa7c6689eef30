#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace KTPlatform {

/// Samples are signed 16-bit; a frame holds one for each channel.
struct AudioFormat {
    static constexpr int kMsPerSecond = 1000;

    int sampleRate = 0;
    int channels = 0;

    bool operator==(const AudioFormat&) const = default;
    int64_t framesIn(int64_t durationMs) const { return durationMs * sampleRate / kMsPerSecond; }
    int64_t durationMsOf(int64_t frames) const { return frames * kMsPerSecond / sampleRate; }
};

/// Sound that is read as it plays, on the output's thread.
class SampleSource {
public:
    virtual ~SampleSource() = default;

    virtual AudioFormat format() const = 0;
    /// Fills the start of `samples` with whole frames, and returns the number of samples: 0 only at the end.
    virtual size_t read(std::span<int16_t> samples) = 0;
};

} // namespace KTPlatform
