#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "KTPlatform/position/PositionFix.h"

namespace KTPlatform {

/// Gathers a receiver's NMEA sentences into one report for each cycle in which it sends them.
/// Whatever is no sentence, or fails its checksum, is skipped. One thread at a time.
class NmeaDecoder {
public:
    struct Cycle {
        /// Since midnight UTC; unknown until the receiver has seen a satellite.
        std::optional<int> timeOfDayMs;
        std::optional<PositionFix> fix;
    };

    NmeaDecoder();
    ~NmeaDecoder();

    /// Takes bytes in pieces of any size and returns the cycles that they complete. A cycle is complete once it has
    /// both RMC and GGA, or else when the next begins.
    std::vector<Cycle> feed(std::string_view bytes);
    /// At the end of a log: the cycle that is still open, if any.
    std::vector<Cycle> finish();

private:
    class SentenceParser;

    void decodeLine();
    void joinCycle(const std::string& type, std::optional<int> timeOfDayMs);
    void completeCycle();

    std::unique_ptr<SentenceParser> m_parser;
    std::string m_line;
    /// The types of position sentence that the current cycle has had.
    std::set<std::string> m_seenTypes;
    std::optional<int> m_timeOfDayMs;
    PositionFix m_fix;
    bool m_hasFix = false;
    bool m_completed = false;
    std::vector<Cycle> m_cycles;
};

} // namespace KTPlatform
