#pragma once

#include "KTPlatform/audio/SilentOutput.h"
#include "KTPlatform/audio/SoundOutput.h"

#include "KTPlatform/RunLoop.h"

#include <mutex>
#include <optional>
#include <vector>

namespace KTPlatform {

/// The machine's default sound device. When none can be opened, problem() says why and sounds play silently, in
/// their time, until preparePrompt() finds one: the sound server may start after the program, or a headset be plugged
/// in later.
/// After a while without sound the device is closed, so that neither its thread nor the sound server is woken for
/// silence; the next sound opens it again, starting the sound system afresh when the device is not found, and when it
/// still cannot, that sound and those after it play silently as above.
/// The next sound also opens a new device after the one open went away, with its sound server or its plug, and what
/// still plays goes on there; when none can be opened, that sound and those after it play silently as above.
class DeviceOutput : public SoundOutput {
public:
    DeviceOutput();
    ~DeviceOutput() override;

    std::unique_ptr<Playback> play(std::unique_ptr<SampleSource> source, float gain, Completion onFinished) override;
    std::string problem() const override { return m_problem; }
    void preparePrompt() override;

    /// How long the device stays open once nothing plays.
    static constexpr int kCloseAfterSilenceMs = 5000;
    /// How long after a failed look for a device the next may be made. A look costs the sound system's start, which
    /// a machine without sound should not pay before every prompt.
    static constexpr int kLookForDeviceAfterMs = 10'000;

private:
    class Track;

    /// Starts the sound system afresh, so that it takes the sound server that runs now.
    void restartSoundSystem();
    /// Starts the sound system afresh and opens the device.
    void lookForDevice();
    /// Plays silently from now on, and lets the next look wait its interval.
    void noteMissingDevice();
    /// Playing, or 0 when no device can be opened.
    uint32_t openDevice();
    /// As openDevice() after a rest, when the sound server may have changed.
    uint32_t reopenDevice();
    void closeDevice();
    bool isDeviceLost() const;
    /// Opens another device in place of the lost one, starting the sound system afresh when none opens at once.
    void replaceLostDevice();
    /// Mixes what still plays, unheard and at the device's pace, until a device opens or it has all ended.
    void keepTimeWithoutDevice();
    /// On the main thread, whenever a track ends.
    void trackDidEnd();
    void mix(std::span<int16_t> output);

    std::string m_problem;
    bool m_systemStarted = false;
    int64_t m_lookedForDeviceMs = 0;
    /// Plays while no device has been found.
    SilentOutput m_silence;
    uint32_t m_device = 0;
    std::optional<RunLoop::TimerId> m_closeTimer;
    std::optional<RunLoop::TimerId> m_timeKeeper;
    int64_t m_keptSinceMs = 0;
    int64_t m_framesKept = 0;
    std::vector<int16_t> m_unheard;

    /// Held while mixing, by the device's thread or by the main thread while no device keeps the time.
    std::mutex m_mutex;
    std::vector<Track*> m_tracks;
    std::vector<float> m_sum;
};

} // namespace KTPlatform
