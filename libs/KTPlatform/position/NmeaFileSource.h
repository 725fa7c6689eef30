#pragma once

#include <deque>
#include <fstream>

#include "KTPlatform/RunLoop.h"
#include "KTPlatform/position/NmeaDecoder.h"
#include "KTPlatform/position/PositionSource.h"

namespace KTPlatform {

/// Replays a receiver's log once, at the pace at which it was recorded.
class NmeaFileSource : public PositionSource {
public:
    explicit NmeaFileSource(const std::string& path) : m_log(path, std::ios::binary) {}
    ~NmeaFileSource() override;

    bool start(std::shared_ptr<PositionChannel> channel) override;

private:
    bool readAhead();
    void playCycle();
    void stopTimer();

    std::ifstream m_log;
    NmeaDecoder m_decoder;
    std::deque<NmeaDecoder::Cycle> m_upcoming;
    std::shared_ptr<PositionChannel> m_channel;
    std::optional<RunLoop::TimerId> m_timer;
};

} // namespace KTPlatform
