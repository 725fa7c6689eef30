#include "KTPlatform/audio/DeviceOutput.h"

#include "KTPlatform/Clock.h"
#include "KTPlatform/RunLoop.h"
#include "KTPlatform/SharedLibrary.h"

#include <algorithm>
#include <atomic>

#include <dlfcn.h>

#include <SDL.h>

namespace KTPlatform {
namespace {

struct Sdl {
    SharedLibrary library{"libSDL2-2.0.so.0"};
    KT_LIBRARY_FUNCTION(library, SDL_AudioStreamAvailable);
    KT_LIBRARY_FUNCTION(library, SDL_AudioStreamFlush);
    KT_LIBRARY_FUNCTION(library, SDL_AudioStreamGet);
    KT_LIBRARY_FUNCTION(library, SDL_AudioStreamPut);
    KT_LIBRARY_FUNCTION(library, SDL_CloseAudioDevice);
    KT_LIBRARY_FUNCTION(library, SDL_FreeAudioStream);
    KT_LIBRARY_FUNCTION(library, SDL_GetAudioDeviceStatus);
    KT_LIBRARY_FUNCTION(library, SDL_GetError);
    KT_LIBRARY_FUNCTION(library, SDL_InitSubSystem);
    KT_LIBRARY_FUNCTION(library, SDL_NewAudioStream);
    KT_LIBRARY_FUNCTION(library, SDL_OpenAudioDevice);
    KT_LIBRARY_FUNCTION(library, SDL_PauseAudioDevice);
    KT_LIBRARY_FUNCTION(library, SDL_QuitSubSystem);
    KT_LIBRARY_FUNCTION(library, SDL_SetHint);
};

const Sdl& sdl() {
    return libraryFunctions<Sdl>();
}

constexpr AudioFormat kDeviceFormat{44'100, 2};
/// 23 ms: short enough for a button's click to feel immediate.
constexpr int kDeviceBufferFrames = 1024;
constexpr int kSourceBufferFrames = 1024;

using Converter = std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)>;

Converter converterFrom(AudioFormat format) {
    return {sdl().SDL_NewAudioStream(AUDIO_S16SYS, format.channels, format.sampleRate, AUDIO_F32SYS,
                                     kDeviceFormat.channels, kDeviceFormat.sampleRate),
            sdl().SDL_FreeAudioStream};
}

/// The sound library that SDL opens on Linux prints each of its complaints to standard error, eight of them where there
/// is no sound card; what they amount to comes back as SDL's error, which the application reports once. The library
/// stays loaded, so that SDL's own loading of it finds the quieted one.
void ignoreSoundLibraryMessage(const char*, int, const char*, int, const char*, ...) {}

void quietSoundLibrary() {
    using SetErrorHandler = int (*)(decltype(&ignoreSoundLibraryMessage));
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    auto* setHandler =
        library ? reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler")) : nullptr;
    if (setHandler) {
        setHandler(&ignoreSoundLibraryMessage);
    }
}

int16_t toDeviceSample(float sample) {
    return static_cast<int16_t>(std::clamp(sample, -1.0F, 1.0F) * INT16_MAX);
}

} // namespace

/// One source in the mix.
class DeviceOutput::Track : public Playback {
public:
    Track(DeviceOutput& output, std::unique_ptr<SampleSource> source, Converter converter, float gain,
          Completion onFinished)
        : m_output(output), m_source(std::move(source)), m_converter(std::move(converter)), m_gain(gain),
          m_onFinished(std::make_shared<Completion>(std::move(onFinished))),
          m_sourceSamples(static_cast<size_t>(kSourceBufferFrames) * m_source->format().channels) {
        std::lock_guard lock(m_output.m_mutex);
        m_output.m_tracks.push_back(this);
    }

    ~Track() override {
        {
            std::lock_guard lock(m_output.m_mutex);
            std::erase(m_output.m_tracks, this);
        }
        m_output.trackDidEnd();
    }

    void setGain(float gain) override { m_gain = gain; }

    /// On the device's thread, or on the main thread while no device keeps the time. The end is reported one buffer
    /// after the last samples, when those have been heard.
    void addTo(std::span<float> sum) {
        if (m_reported) {
            return;
        }
        const std::span<const float> samples = convertNext(sum.size());
        const float gain = m_gain;
        for (size_t index = 0; index < samples.size(); ++index) {
            sum[index] += samples[index] * gain;
        }
        if (samples.empty()) {
            reportEnd();
        }
    }

private:
    std::span<const float> convertNext(size_t sampleCount) {
        const int wantedBytes = static_cast<int>(sampleCount * sizeof(float));
        while (!m_sourceEnded && sdl().SDL_AudioStreamAvailable(m_converter.get()) < wantedBytes) {
            const int bytes = static_cast<int>(m_source->read(m_sourceSamples) * sizeof(int16_t));
            if (bytes == 0 || sdl().SDL_AudioStreamPut(m_converter.get(), m_sourceSamples.data(), bytes) != 0) {
                m_sourceEnded = true;
                sdl().SDL_AudioStreamFlush(m_converter.get());
            }
        }
        m_converted.resize(sampleCount);
        const int bytes = sdl().SDL_AudioStreamGet(m_converter.get(), m_converted.data(), wantedBytes);
        return {m_converted.data(), std::max(bytes, 0) / sizeof(float)};
    }

    void reportEnd() {
        m_reported = true;
        RunLoop::post([completion = std::weak_ptr(m_onFinished)] {
            if (const auto onFinished = completion.lock()) {
                (*onFinished)();
            }
        });
    }

    DeviceOutput& m_output;
    std::unique_ptr<SampleSource> m_source;
    Converter m_converter;
    std::atomic<float> m_gain;
    std::shared_ptr<Completion> m_onFinished;
    std::vector<int16_t> m_sourceSamples;
    std::vector<float> m_converted;
    bool m_sourceEnded = false;
    bool m_reported = false;
};

DeviceOutput::DeviceOutput() {
    if (!sdl().library.isUsable()) {
        m_problem = "no sound device: " + sdl().library.error();
        return;
    }
    // The library would otherwise swallow SIGINT and SIGTERM.
    sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    quietSoundLibrary();
    lookForDevice();
}

void DeviceOutput::restartSoundSystem() {
    if (m_systemStarted) {
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m_systemStarted = sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void DeviceOutput::lookForDevice() {
    restartSoundSystem();
    m_device = openDevice();
    if (m_device == 0) {
        noteMissingDevice();
        return;
    }
    m_problem.clear();
    trackDidEnd();
}

void DeviceOutput::noteMissingDevice() {
    m_problem = std::string("no sound device: ") + sdl().SDL_GetError();
    m_lookedForDeviceMs = Clock::monotonicMs();
}

void DeviceOutput::preparePrompt() {
    if (!m_problem.empty() && sdl().library.isUsable() &&
        Clock::monotonicMs() - m_lookedForDeviceMs >= kLookForDeviceAfterMs) {
        lookForDevice();
    }
}

uint32_t DeviceOutput::reopenDevice() {
    if (const uint32_t device = openDevice()) {
        return device;
    }
    // A sound server that restarted during the rest is found only by a sound system started afresh. No device is
    // open, so the restart cuts no sound; and when it finds none either, the next look waits its interval.
    restartSoundSystem();
    return openDevice();
}

uint32_t DeviceOutput::openDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = kDeviceFormat.sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kDeviceFormat.channels;
    wanted.samples = kDeviceBufferFrames;
    wanted.userdata = this;
    wanted.callback = [](void* output, Uint8* bytes, int byteCount) {
        static_cast<DeviceOutput*>(output)->mix({reinterpret_cast<int16_t*>(bytes), byteCount / sizeof(int16_t)});
    };
    const uint32_t device = m_systemStarted ? sdl().SDL_OpenAudioDevice(nullptr, SDL_FALSE, &wanted, nullptr, 0) : 0;
    if (device != 0) {
        sdl().SDL_PauseAudioDevice(device, SDL_FALSE);
    }
    return device;
}

bool DeviceOutput::isDeviceLost() const {
    return sdl().SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
}

void DeviceOutput::replaceLostDevice() {
    // The lost device still keeps the time of what plays on it, so that it ends, until another takes its place.
    if (const uint32_t replacement = openDevice()) {
        sdl().SDL_CloseAudioDevice(std::exchange(m_device, replacement));
        return;
    }
    // None opens when the sound server went away with the device: the one that took its place is met only by a sound
    // system started afresh, which closes the lost device. Nobody heard that one, so what played on it goes on where
    // it was, on the new device or, when none opens, in its time without one.
    closeDevice();
    restartSoundSystem();
    m_device = openDevice();
    if (m_device == 0) {
        keepTimeWithoutDevice();
    }
}

void DeviceOutput::keepTimeWithoutDevice() {
    m_framesKept = 0;
    m_keptSinceMs = Clock::monotonicMs();
    if (m_timeKeeper) {
        return;
    }
    m_unheard.resize(static_cast<size_t>(kDeviceBufferFrames) * kDeviceFormat.channels);
    m_timeKeeper = RunLoop::addTimer(SilentOutput::kTickMs, [this] {
        if (m_device != 0 || m_tracks.empty()) {
            RunLoop::removeTimer(*std::exchange(m_timeKeeper, std::nullopt));
            return;
        }
        const int64_t framesDue = kDeviceFormat.framesIn(Clock::monotonicMs() - m_keptSinceMs);
        for (; m_framesKept < framesDue; m_framesKept += kDeviceBufferFrames) {
            mix(m_unheard);
        }
    });
}

void DeviceOutput::closeDevice() {
    // Waits for the device's thread, which then mixes no more.
    sdl().SDL_CloseAudioDevice(std::exchange(m_device, 0));
}

void DeviceOutput::trackDidEnd() {
    if (m_closeTimer || m_device == 0 || !m_tracks.empty()) {
        return;
    }
    m_closeTimer = RunLoop::addTimer(kCloseAfterSilenceMs, [this] {
        RunLoop::removeTimer(*std::exchange(m_closeTimer, std::nullopt));
        if (m_tracks.empty() && m_device != 0) {
            closeDevice();
        }
    });
}

DeviceOutput::~DeviceOutput() {
    for (const auto& timer : {m_closeTimer, m_timeKeeper}) {
        if (timer) {
            RunLoop::removeTimer(*timer);
        }
    }
    if (m_device != 0) {
        closeDevice();
    }
    if (m_systemStarted) {
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::unique_ptr<Playback> DeviceOutput::play(std::unique_ptr<SampleSource> source, float gain, Completion onFinished) {
    if (!m_problem.empty()) {
        return m_silence.play(std::move(source), gain, std::move(onFinished));
    }
    Converter converter = converterFrom(source->format());
    if (!converter) {
        return nullptr;
    }
    if (m_closeTimer) {
        RunLoop::removeTimer(*std::exchange(m_closeTimer, std::nullopt));
    }
    // A device that went away is heard no more, even once it is back.
    if (m_device != 0 && isDeviceLost()) {
        replaceLostDevice();
    } else if (m_device == 0) {
        m_device = reopenDevice();
    }
    // Another program may have taken the device meanwhile: the next prompt looks again, as at the start.
    if (m_device == 0) {
        noteMissingDevice();
        return m_silence.play(std::move(source), gain, std::move(onFinished));
    }
    return std::make_unique<Track>(*this, std::move(source), std::move(converter), gain, std::move(onFinished));
}

void DeviceOutput::mix(std::span<int16_t> output) {
    std::lock_guard lock(m_mutex);
    m_sum.assign(output.size(), 0);
    for (Track* track : m_tracks) {
        track->addTo(m_sum);
    }
    std::transform(m_sum.begin(), m_sum.end(), output.begin(), toDeviceSample);
}

} // namespace KTPlatform
