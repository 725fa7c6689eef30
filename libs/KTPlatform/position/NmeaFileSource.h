#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "KTPlatform/RunLoop.h"
#include "KTPlatform/position/NmeaDecoder.h"
#include "KTPlatform/position/PositionSource.h"

namespace KTPlatform {

/// Replays a receiver's log once, at the pace at which it was recorded.
///
/// A thread of its own reads and decodes the log a few cycles ahead of the replay, so that a long stretch without a
/// sentence never holds up the main thread. Destroying the source stops that thread after at most one read.
class NmeaFileSource : public PositionSource {
public:
    explicit NmeaFileSource(const std::string& path);
    ~NmeaFileSource() override;

    bool start(std::shared_ptr<PositionChannel> channel) override;

private:
    struct Reader;

    void playCycle();
    /// Called on the main thread when the reader has more, or has reached the end.
    void onReadAhead();
    void scheduleNext();
    void stopTimer();

    std::string m_path;
    std::shared_ptr<Reader> m_reader;
    std::thread m_thread;
    std::shared_ptr<PositionChannel> m_channel;
    std::optional<NmeaDecoder::Cycle> m_played;
    std::int64_t m_playedAtMs = 0;
    std::optional<RunLoop::TimerId> m_timer;
    /// Held while the replay waits for the reader, so that whoever drives a frozen clock waits too.
    std::optional<RunLoop::BackgroundWork> m_waiting;
};

} // namespace KTPlatform
