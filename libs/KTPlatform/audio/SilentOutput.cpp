#include "KTPlatform/audio/SilentOutput.h"

#include "KTPlatform/Clock.h"
#include "KTPlatform/RunLoop.h"

#include <utility>
#include <vector>

namespace KTPlatform {
namespace {

class SilentPlayback : public Playback {
public:
    SilentPlayback(std::unique_ptr<SampleSource> source, SoundOutput::Completion onFinished)
        : m_source(std::move(source)), m_format(m_source->format()), m_onFinished(std::move(onFinished)),
          m_discarded(m_format.framesIn(SilentOutput::kTickMs) * m_format.channels),
          m_timer(RunLoop::addTimer(SilentOutput::kTickMs, [this] { onTick(); })) {}

    ~SilentPlayback() override { RunLoop::removeTimer(m_timer); }

    void setGain(float) override {}

private:
    void onTick() {
        if (!catchUp()) {
            RunLoop::removeTimer(m_timer);
            std::exchange(m_onFinished, nullptr)();
        }
    }

    /// False at the source's end.
    bool catchUp() {
        const int64_t framesDue = m_format.framesIn(Clock::monotonicMs() - m_startMs);
        while (m_framesPlayed <= framesDue) {
            const size_t samples = m_source->read(m_discarded);
            if (samples == 0) {
                return false;
            }
            m_framesPlayed += static_cast<int64_t>(samples) / m_format.channels;
        }
        return true;
    }

    std::unique_ptr<SampleSource> m_source;
    AudioFormat m_format;
    SoundOutput::Completion m_onFinished;
    std::vector<int16_t> m_discarded;
    int64_t m_startMs = Clock::monotonicMs();
    int64_t m_framesPlayed = 0;
    RunLoop::TimerId m_timer;
};

} // namespace

std::unique_ptr<Playback> SilentOutput::play(std::unique_ptr<SampleSource> source, float, Completion onFinished) {
    return std::make_unique<SilentPlayback>(std::move(source), std::move(onFinished));
}

} // namespace KTPlatform
