#include "KTPlatform/position/NmeaFileSource.h"

#include "KTPlatform/Clock.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>

namespace KTPlatform {

namespace {

constexpr size_t kReadBytes = 4096;
/// Enough to ride out a slow disk, few enough to keep a long log out of the memory.
constexpr size_t kCyclesAhead = 64;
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

/// What the reading thread and the replay share. `owner` is read and written on the main thread only.
struct NmeaFileSource::Reader {
    explicit Reader(std::ifstream log) : log(std::move(log)) {}

    /// The thread's own loop: decodes until the end of the log or until the source is gone.
    void run(const std::shared_ptr<Reader>& self) {
        for (;;) {
            {
                std::unique_lock lock(mutex);
                hasRoom.wait(lock, [this] { return isClosed || upcoming.size() < kCyclesAhead; });
                if (isClosed) {
                    return;
                }
            }
            std::array<char, kReadBytes> bytes;
            log.read(bytes.data(), bytes.size());
            std::vector<NmeaDecoder::Cycle> cycles = decoder.feed({bytes.data(), static_cast<size_t>(log.gcount())});
            const bool isAtEnd = !log;
            if (isAtEnd) {
                std::ranges::move(decoder.finish(), std::back_inserter(cycles));
            }
            if (!cycles.empty() || isAtEnd) {
                deliver(self, std::move(cycles), isAtEnd);
            }
            if (isAtEnd) {
                return;
            }
        }
    }

    void deliver(const std::shared_ptr<Reader>& self, std::vector<NmeaDecoder::Cycle> cycles, bool isAtEnd) {
        bool wakesReplay = false;
        {
            const std::lock_guard lock(mutex);
            upcoming.insert(upcoming.end(), cycles.begin(), cycles.end());
            hasEnded = isAtEnd;
            wakesReplay = std::exchange(isReplayWaiting, false);
        }
        if (wakesReplay) {
            RunLoop::post([reader = std::weak_ptr(self)] {
                if (const auto alive = reader.lock(); alive && alive->owner) {
                    alive->owner->onReadAhead();
                }
            });
        }
    }

    /// The next cycle, or nothing; then the reader wakes the replay once it has more or has ended.
    std::optional<NmeaDecoder::Cycle> takeNext(bool& hasEndedOut) {
        const std::lock_guard lock(mutex);
        hasEndedOut = hasEnded && upcoming.empty();
        if (upcoming.empty()) {
            isReplayWaiting = !hasEnded;
            return std::nullopt;
        }
        NmeaDecoder::Cycle next = std::move(upcoming.front());
        upcoming.pop_front();
        hasRoom.notify_one();
        return next;
    }

    std::optional<NmeaDecoder::Cycle> peekNext() {
        const std::lock_guard lock(mutex);
        if (upcoming.empty()) {
            isReplayWaiting = !hasEnded;
            return std::nullopt;
        }
        return upcoming.front();
    }

    bool isFinished() {
        const std::lock_guard lock(mutex);
        return hasEnded && upcoming.empty();
    }

    void close() {
        const std::lock_guard lock(mutex);
        isClosed = true;
        hasRoom.notify_one();
    }

    std::ifstream log;
    NmeaDecoder decoder;
    NmeaFileSource* owner = nullptr;

    std::mutex mutex;
    std::condition_variable hasRoom;
    std::deque<NmeaDecoder::Cycle> upcoming;
    bool hasEnded = false;
    bool isReplayWaiting = false;
    bool isClosed = false;
};

NmeaFileSource::NmeaFileSource(const std::string& path) : m_path(path) {}

NmeaFileSource::~NmeaFileSource() {
    stopTimer();
    if (m_reader) {
        m_reader->owner = nullptr;
        m_reader->close();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool NmeaFileSource::start(std::shared_ptr<PositionChannel> channel) {
    std::ifstream log(m_path, std::ios::binary);
    if (!log.is_open()) {
        return false;
    }
    m_channel = std::move(channel);
    m_reader = std::make_shared<Reader>(std::move(log));
    m_reader->owner = this;
    m_waiting.emplace();
    {
        // Asked before the thread starts, so that its first cycles wake the replay.
        const std::lock_guard lock(m_reader->mutex);
        m_reader->isReplayWaiting = true;
    }
    m_thread = std::thread([reader = m_reader] { reader->run(reader); });
    return true;
}

void NmeaFileSource::onReadAhead() {
    m_waiting.reset();
    if (!m_played) {
        playCycle();
    } else if (!m_timer) {
        scheduleNext();
    }
}

void NmeaFileSource::playCycle() {
    stopTimer();
    bool hasEnded = false;
    std::optional<NmeaDecoder::Cycle> cycle = m_reader->takeNext(hasEnded);
    if (!cycle) {
        if (!hasEnded) {
            m_waiting.emplace();
        }
        return;
    }
    m_played = std::move(cycle);
    m_playedAtMs = Clock::monotonicMs();
    if (m_played->fix) {
        m_channel->report(*m_played->fix);
    }
    scheduleNext();
}

/// The pause is kept from when the last cycle was played, however long the reader took over the next.
void NmeaFileSource::scheduleNext() {
    const std::optional<NmeaDecoder::Cycle> next = m_reader->peekNext();
    if (!next) {
        if (!m_reader->isFinished()) {
            m_waiting.emplace();
        }
        return;
    }
    const std::int64_t dueMs = m_playedAtMs + pauseBetween(*m_played, *next);
    const int delayMs = static_cast<int>(std::max<std::int64_t>(1, dueMs - Clock::monotonicMs()));
    m_timer = RunLoop::addTimer(delayMs, [this] { playCycle(); });
}

void NmeaFileSource::stopTimer() {
    if (m_timer) {
        RunLoop::removeTimer(*m_timer);
        m_timer.reset();
    }
}

} // namespace KTPlatform
