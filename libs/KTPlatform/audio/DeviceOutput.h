#pragma once

#include "KTPlatform/audio/SoundOutput.h"

#include <mutex>
#include <vector>

namespace KTPlatform {

/// The machine's default sound device. When it cannot be opened, problem() says why and nothing may be played.
class DeviceOutput : public SoundOutput {
public:
    DeviceOutput();
    ~DeviceOutput() override;

    std::unique_ptr<Playback> play(std::unique_ptr<SampleSource> source, float gain, Completion onFinished) override;
    std::string problem() const override { return m_problem; }

private:
    class Track;

    void mix(std::span<int16_t> output);

    std::string m_problem;
    bool m_systemStarted = false;
    uint32_t m_device = 0;

    /// Held by the device's thread while it mixes.
    std::mutex m_mutex;
    std::vector<Track*> m_tracks;
    std::vector<float> m_sum;
};

} // namespace KTPlatform
