#include "tests/support/audio/TestAudio.h"

#include "KTAudio/AudioManager.h"
#include "KTCore/config/Config.h"
#include "KTCore/file/ArchiveManager.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTPlatform/audio/SilentOutput.h"

#include <algorithm>

namespace Testing {
namespace {

using namespace KTPlatform;

class Silence : public SampleSource {
public:
    explicit Silence(size_t durationMs) : m_remaining(durationMs) {}

    AudioFormat format() const override { return {AudioFormat::kMsPerSecond, 1}; }

    size_t read(std::span<int16_t> samples) override {
        const size_t count = std::min(samples.size(), m_remaining);
        std::fill_n(samples.begin(), count, 0);
        m_remaining -= count;
        return count;
    }

private:
    size_t m_remaining;
};

class MeasuredSource : public SampleSource {
public:
    MeasuredSource(std::unique_ptr<SampleSource> source, TestAudio::Played& record)
        : m_source(std::move(source)), m_record(record) {}

    AudioFormat format() const override { return m_source->format(); }

    size_t read(std::span<int16_t> samples) override {
        const size_t count = m_source->read(samples);
        m_frames += static_cast<int64_t>(count) / format().channels;
        m_record.heardMs = static_cast<int>(format().durationMsOf(m_frames));
        return count;
    }

private:
    std::unique_ptr<SampleSource> m_source;
    TestAudio::Played& m_record;
    int64_t m_frames = 0;
};

struct RecordedPlayback : Playback {
    ~RecordedPlayback() override { record->isPlaying = false; }
    void setGain(float gain) override { record->gain = gain; }

    std::shared_ptr<TestAudio::Played> record = std::make_shared<TestAudio::Played>();
    std::unique_ptr<Playback> playback;
};

} // namespace

class TestAudio::Output : public SilentOutput {
public:
    std::unique_ptr<Playback> play(std::unique_ptr<SampleSource> source, float gain, Completion onFinished) override {
        auto recorded = std::make_unique<RecordedPlayback>();
        recorded->setGain(gain);
        recorded->playback = SilentOutput::play(std::make_unique<MeasuredSource>(std::move(source), *recorded->record),
                                                gain, std::move(onFinished));
        records.push_back(recorded->record);
        return recorded;
    }

    std::vector<std::shared_ptr<Played>> records;
};

TestAudio::TestAudio() : m_output(std::make_shared<Output>()) {
    SoundOutput::substitute(m_output);
    SpeechSynthesiser::substitute(this);
}

TestAudio::~TestAudio() {
    SoundOutput::substitute(nullptr);
    SpeechSynthesiser::substitute(nullptr);
}

std::vector<TestAudio::Played> TestAudio::played() const {
    std::vector<Played> copies;
    for (const auto& record : m_output->records) {
        copies.push_back(*record);
    }
    return copies;
}

bool TestAudio::isPlaying() const {
    const auto& records = m_output->records;
    return std::any_of(records.begin(), records.end(), [](const auto& record) { return record->isPlaying; });
}

void TestAudio::clear() {
    m_spoken.clear();
    std::erase_if(m_output->records, [](const auto& record) { return !record->isPlaying; });
}

int TestAudio::useStandardVoice() {
    using namespace KTCore;
    ArchiveManager::loadDirectory(File::Root::Bundle, "");
    const auto voice = adoptRef(Config::create(Path(File::Root::Bundle, "voice/zivad/voice_zivad.xml")));
    return KTAudio::AudioManager::queueVoice(voice);
}

std::string TestAudio::wav(int durationMs, int sampleRate) {
    constexpr int kFormatChunkSize = 16;
    constexpr int kHeaderSizeAfterLength = 36;
    constexpr short kLinearPCM = 1;
    constexpr short kBytesPerFrame = 2;
    constexpr short kBitsPerSample = 16;
    constexpr short kAmplitude = 8000;
    constexpr int kHalfPeriodFrames = 10;
    const int frames = static_cast<int>(AudioFormat{sampleRate, 1}.framesIn(durationMs));

    KTCore::MemoryStream file;
    file.writeBytes("RIFF");
    file.writeInt32(kHeaderSizeAfterLength + frames * kBytesPerFrame);
    file.writeBytes("WAVEfmt ");
    file.writeInt32(kFormatChunkSize);
    file.writeInt16(kLinearPCM);
    file.writeInt16(1);
    file.writeInt32(sampleRate);
    file.writeInt32(sampleRate * kBytesPerFrame);
    file.writeInt16(kBytesPerFrame);
    file.writeInt16(kBitsPerSample);
    file.writeBytes("data");
    file.writeInt32(frames * kBytesPerFrame);
    for (int frame = 0; frame < frames; ++frame) {
        file.writeInt16(frame / kHalfPeriodFrames % 2 == 0 ? kAmplitude : -kAmplitude);
    }
    return std::string(file.view());
}

bool TestAudio::hasVoice(const std::string& name) {
    return name.starts_with("en");
}

std::unique_ptr<SampleSource> TestAudio::speak(const std::string& text, const Voice& voice) {
    m_spoken.push_back(text);
    m_lastVoice = voice;
    if (m_listener) {
        m_listener(text);
    }
    return std::make_unique<Silence>(text.size() * kMsPerCharacter);
}

} // namespace Testing
