#include "KTPlatform/position/NmeaFileSource.h"

#include <array>

namespace KTPlatform {

namespace {

constexpr size_t kReadBytes = 4096;
constexpr int kUsualCycleMs = 1000;
constexpr int kDayMs = 24 * 60 * 60 * 1000;
/// A longer gap is no tunnel, but the seam between two recordings.
constexpr int kLongestGapMs = 10 * 60 * 1000;

int pauseBetween(const NmeaDecoder::Cycle& played, const NmeaDecoder::Cycle& next) {
    if (!played.timeOfDayMs || !next.timeOfDayMs) {
        return kUsualCycleMs;
    }
    const int gapMs = (*next.timeOfDayMs - *played.timeOfDayMs + kDayMs) % kDayMs;
    return gapMs <= kLongestGapMs ? gapMs : kUsualCycleMs;
}

} // namespace

NmeaFileSource::~NmeaFileSource() {
    stopTimer();
}

bool NmeaFileSource::start(std::shared_ptr<PositionChannel> channel) {
    m_channel = std::move(channel);
    if (readAhead()) {
        playCycle();
    }
    return m_log.is_open();
}

bool NmeaFileSource::readAhead() {
    const auto append = [this](const std::vector<NmeaDecoder::Cycle>& cycles) {
        m_upcoming.insert(m_upcoming.end(), cycles.begin(), cycles.end());
    };
    while (m_upcoming.empty() && m_log) {
        std::array<char, kReadBytes> bytes;
        m_log.read(bytes.data(), bytes.size());
        append(m_decoder.feed({bytes.data(), static_cast<size_t>(m_log.gcount())}));
        if (!m_log) {
            append(m_decoder.finish());
        }
    }
    return !m_upcoming.empty();
}

void NmeaFileSource::playCycle() {
    stopTimer();
    const NmeaDecoder::Cycle cycle = m_upcoming.front();
    m_upcoming.pop_front();
    if (cycle.fix) {
        m_channel->report(*cycle.fix);
    }
    if (readAhead()) {
        m_timer = RunLoop::addTimer(pauseBetween(cycle, m_upcoming.front()), [this] { playCycle(); });
    }
}

void NmeaFileSource::stopTimer() {
    if (m_timer) {
        RunLoop::removeTimer(*m_timer);
        m_timer.reset();
    }
}

} // namespace KTPlatform
