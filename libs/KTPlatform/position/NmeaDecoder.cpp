#include "KTPlatform/position/NmeaDecoder.h"

#include <utility>

#include <QNmeaPositionInfoSource>

#include "KTPlatform/position/QtPosition.h"

namespace KTPlatform {

namespace {

/// Several times the length that the standard allows.
constexpr size_t kLongestLine = 512;
/// A sentence begins "$GPRMC": the sign, the talker and the type.
constexpr size_t kTypeOffset = 3;
constexpr size_t kTypeLength = 3;

bool isPositionSentence(std::string_view type) {
    return type == "RMC" || type == "GGA" || type == "GLL";
}

} // namespace

/// Opens up Qt's reader of single sentences. Its own streaming would tie the pace to the machine's clock.
class NmeaDecoder::SentenceParser : private QNmeaPositionInfoSource {
public:
    SentenceParser() : QNmeaPositionInfoSource(RealTimeMode) {
        // Qt multiplies the dilution by twice this figure.
        setUserEquivalentRangeError(PositionFix::kRangeErrorMetres / 2);
    }

    bool parse(const std::string& sentence, QGeoPositionInfo& update, bool& hasFix) {
        return parsePosInfoFromNmeaData(sentence.c_str(), static_cast<int>(sentence.size()), &update, &hasFix);
    }
};

NmeaDecoder::NmeaDecoder() : m_parser(std::make_unique<SentenceParser>()) {}

NmeaDecoder::~NmeaDecoder() = default;

std::vector<NmeaDecoder::Cycle> NmeaDecoder::feed(std::string_view bytes) {
    for (const char byte : bytes) {
        if (byte == '$' || byte == '\r' || byte == '\n' || m_line.size() == kLongestLine) {
            decodeLine();
            m_line.clear();
        }
        if (byte == '$' || !m_line.empty()) {
            m_line += byte;
        }
    }
    return std::exchange(m_cycles, {});
}

std::vector<NmeaDecoder::Cycle> NmeaDecoder::finish() {
    decodeLine();
    m_line.clear();
    completeCycle();
    return std::exchange(m_cycles, {});
}

void NmeaDecoder::decodeLine() {
    QGeoPositionInfo update;
    bool hasFix = false;
    if (m_line.size() < kTypeOffset + kTypeLength || !m_parser->parse(m_line, update, hasFix)) {
        return;
    }
    const std::string type = m_line.substr(kTypeOffset, kTypeLength);
    if (isPositionSentence(type)) {
        const QTime time = update.timestamp().time();
        joinCycle(type, time.isValid() ? std::optional(time.msecsSinceStartOfDay()) : std::nullopt);
        m_hasFix = m_hasFix || hasFix;
    }
    if (hasFix || !isPositionSentence(type)) {
        mergeUpdate(update, m_fix);
    }
    if (m_seenTypes.contains("RMC") && m_seenTypes.contains("GGA")) {
        completeCycle();
    }
}

void NmeaDecoder::joinCycle(const std::string& type, std::optional<int> timeOfDayMs) {
    if (timeOfDayMs != m_timeOfDayMs || (!timeOfDayMs && m_seenTypes.contains(type))) {
        completeCycle();
        // The sentence that tells the dilution comes after the position, and so serves the next cycle.
        PositionFix next;
        if (m_hasFix) {
            next.horizontalAccuracyMetres = m_fix.horizontalAccuracyMetres;
            next.verticalAccuracyMetres = m_fix.verticalAccuracyMetres;
        }
        m_fix = next;
        m_timeOfDayMs = timeOfDayMs;
        m_seenTypes.clear();
        m_hasFix = false;
        m_completed = false;
    }
    m_seenTypes.insert(type);
}

void NmeaDecoder::completeCycle() {
    if (m_seenTypes.empty() || std::exchange(m_completed, true)) {
        return;
    }
    Cycle cycle{m_timeOfDayMs, std::nullopt};
    if (m_hasFix && m_fix.hasPosition()) {
        cycle.fix = m_fix;
        cycle.fix->estimateAccuracy();
    }
    m_cycles.push_back(cycle);
}

} // namespace KTPlatform
