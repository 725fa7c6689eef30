#include "KTAudio/driver/OutputChannel.h"

#include "KTAudio/AudioTypes.h"
#include "KTCore/Errors.h"
#include "KTCore/system/Console.h"
#include "KTPlatform/audio/SoundFile.h"

#include <algorithm>
#include <utility>

namespace KTAudio {
namespace {

constexpr const char* kLogCategory = "KTAudio::Driver";

using SoundFiles = std::vector<std::shared_ptr<KTPlatform::SoundFile>>;

enum class PlaySoundErrorPhase { NoSoundData = 0, CreatingQueue = 1 };

/// Sound files of one format, read one after the other.
class SoundSequence : public KTPlatform::SampleSource {
public:
    SoundSequence(SoundFiles files, bool loop) : m_files(std::move(files)), m_loop(loop) {}

    KTPlatform::AudioFormat format() const override { return m_files.front()->format(); }

    size_t read(std::span<int16_t> samples) override {
        while (m_index < m_files.size() || startAgain()) {
            if (const size_t count = m_files[m_index]->read(m_frame, samples)) {
                m_frame += static_cast<int64_t>(count) / format().channels;
                m_passHadSound = true;
                return count;
            }
            ++m_index;
            m_frame = 0;
        }
        return 0;
    }

private:
    /// A list without any sound ends even when it should loop.
    bool startAgain() {
        if (!m_loop || !std::exchange(m_passHadSound, false)) {
            return false;
        }
        m_index = 0;
        return true;
    }

    SoundFiles m_files;
    bool m_loop;
    size_t m_index = 0;
    int64_t m_frame = 0;
    bool m_passHadSound = false;
};

float gainOf(int volume) {
    return static_cast<float>(std::clamp(volume, VolumeMin, VolumeMax)) / VolumeMax;
}

int failToStart(PlaySoundErrorPhase phase) {
    KTCore::Console::print(kLogCategory, "AQ Error\nphase: %d\nerror: %d", static_cast<int>(phase), 0);
    return KTCore::ERROR_FAILED;
}

/// Said once until a device is found.
bool problemLogged = false;

/// At the start, or once a device that opened can be opened no more.
void logProblem(const KTPlatform::SoundOutput& output) {
    if (!output.problem().empty() && !std::exchange(problemLogged, true)) {
        KTCore::Console::printError(kLogCategory, "%s; going on silently", output.problem().c_str());
    }
}

std::shared_ptr<KTPlatform::SoundOutput> acquireOutput() {
    auto output = KTPlatform::SoundOutput::acquire();
    logProblem(*output);
    return output;
}

} // namespace

int OutputChannel::play(const Sounds& sounds, int volume, bool loop, Completion onFinished) {
    SoundFiles files;
    for (const Sound* sound : sounds) {
        files.push_back(sound ? sound->getContext() : nullptr);
    }
    if (files.empty() || std::count(files.begin(), files.end(), nullptr) > 0) {
        return failToStart(PlaySoundErrorPhase::NoSoundData);
    }
    const auto differsFromFirst = [&](const auto& file) { return file->format() != files.front()->format(); };
    if (std::any_of(files.begin(), files.end(), differsFromFirst)) {
        return KTCore::ERROR_NOT_SUPPORTED;
    }
    return play(std::make_unique<SoundSequence>(std::move(files), loop), gainOf(volume), std::move(onFinished));
}

void OutputChannel::preparePrompt() {
    takeOutput();
    const bool wasSilent = !m_output->problem().empty();
    m_output->preparePrompt();
    if (wasSilent && m_output->problem().empty()) {
        KTCore::Console::print(kLogCategory, "found a sound device; speaking aloud");
        problemLogged = false;
    }
}

int OutputChannel::play(std::unique_ptr<KTPlatform::SampleSource> source, float gain, Completion onFinished) {
    takeOutput();
    m_playback = m_output->play(std::move(source), gain, [this] { stop(); });
    logProblem(*m_output);
    if (!m_playback) {
        return failToStart(PlaySoundErrorPhase::CreatingQueue);
    }
    m_onFinished = std::move(onFinished);
    return KTCore::ERROR_NONE;
}

void OutputChannel::takeOutput() {
    if (!m_output) {
        m_output = acquireOutput();
    }
}

void OutputChannel::stop() {
    if (m_playback) {
        m_playback.reset();
        std::exchange(m_onFinished, nullptr)();
    }
}

void OutputChannel::setVolume(int volume) {
    setGain(gainOf(volume));
}

void OutputChannel::setGain(float gain) {
    if (m_playback) {
        m_playback->setGain(gain);
    }
}

} // namespace KTAudio
