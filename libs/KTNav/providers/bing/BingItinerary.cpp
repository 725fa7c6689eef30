// The part of BingResponseParser that reads the type name and the text of an itinerary item.

#include "KTNav/providers/bing/BingResponseParser.h"

#include "KTNav/providers/ElementReader.h"

#include <cstring>

namespace KTNav {

namespace {

using KTCore::String;

constexpr const char* kThen = "Then";

struct TypeName {
    bool (*fits)(const char* name, const char* words);
    const char* words;
    Maneuver::Type type;
};

constexpr TypeName kTypeNames[] = {
    {sameText, "ArriveIntermediateStop", Maneuver::Type::Waypoint},
    {sameText, "DepartIntermediateStop", BingResponseParser::kNoManeuver},
    {sameText, "ArriveFinish", Maneuver::Type::Destination},
    {beginsWith, "DepartStart", Maneuver::Type::Depart},
    {beginsWith, "BearLeft", Maneuver::Type::KeepLeft},
    {sameText, "KeepLeft", Maneuver::Type::KeepLeft},
    {beginsWith, "TakeRampLeft", Maneuver::Type::KeepLeft},
    {beginsWith, "BearRight", Maneuver::Type::KeepRight},
    {sameText, "KeepRight", Maneuver::Type::KeepRight},
    {beginsWith, "TakeRampRight", Maneuver::Type::KeepRight},
    {beginsWith, "TurnLeft", Maneuver::Type::TurnLeft},
    {sameText, "RampThenHighwayLeft", Maneuver::Type::TurnLeft},
    {beginsWith, "TurnRight", Maneuver::Type::TurnRight},
    {sameText, "RampThenHighwayRight", Maneuver::Type::TurnRight},
    {sameText, "UTurn", Maneuver::Type::UTurn},
    {sameText, "TurnBack", Maneuver::Type::UTurn},
};

/// What a text says about one turn.
struct Turn {
    void readAction(const char* action) {
        if (sameText(action, "turn")) {
            angle = Maneuver::turnAngleFromType(Maneuver::Type::TurnRight);
        } else if (sameText(action, "bear")) {
            angle = Maneuver::turnAngleFromType(Maneuver::Type::KeepRight);
        }
    }

    void readDirection(const char* direction) {
        if (sameText(direction, "left")) {
            angle = -angle;
        } else if (!sameText(direction, "right")) {
            angle = 0;
        }
    }

    void applyTo(Maneuver& maneuver) const {
        // The road named with an exit is where the exit leads, so it belongs on the sign.
        const bool isExit = !exitNumber.isEmpty();
        if (isExit) {
            maneuver.getStreet().setExitNumber(exitNumber);
        } else {
            maneuver.addStreetName(roadName);
        }
        const String& signText = isExit && !roadName.isEmpty() ? roadName : sign;
        maneuver.getSign().addName(signText, Street::Direction::None, Street::Shield::None, nullptr, true);

        if (angle != 0) {
            maneuver.setTurnAngle(angle);
            maneuver.setType(Maneuver::typeFromTurnAngle(angle));
        }
    }

    String roadName;
    String exitNumber;
    String sign;
    float angle = 0;
};

class ItineraryTextReader : public ElementReader {
public:
    ItineraryTextReader() : ElementReader(kSteps) {}

    const Turn& first() const { return m_first; }
    const Turn& second() const { return m_second; }

private:
    enum Element { kRoadName = kUnknown + 1, kExitNumber, kSign, kAction, kDirection };

    static constexpr Step kSteps[] = {
        {kUnknown, "VirtualEarth:RoadName", kRoadName}, {kUnknown, "VirtualEarth:ExitNumber", kExitNumber},
        {kUnknown, "VirtualEarth:Sign", kSign},         {kUnknown, "VirtualEarth:Action", kAction},
        {kUnknown, "VirtualEarth:TurnDir", kDirection},
    };

    void onText(int element, const char* text) override {
        Turn& turn = m_pastThen ? m_second : m_first;
        switch (element) {
        case kRoadName:
            turn.roadName = text;
            break;
        case kExitNumber:
            turn.exitNumber = text;
            break;
        case kSign:
            turn.sign = text;
            break;
        case kAction:
            turn.readAction(text);
            break;
        case kDirection:
            turn.readDirection(text);
            break;
        default:
            m_pastThen = m_pastThen || std::strstr(text, "then");
            break;
        }
    }

    Turn m_first;
    Turn m_second;
    bool m_pastThen = false;
};

} // namespace

Maneuver::Type BingResponseParser::parseManeuverType(const char* name, bool* compound) {
    if (compound && std::strstr(name, kThen)) {
        *compound = true;
    }
    for (const TypeName& row : kTypeNames) {
        if (row.fits(name, row.words)) {
            return row.type;
        }
    }
    return Maneuver::Type::Continue;
}

Maneuver::Type BingResponseParser::parseCompoundType(const char* name) {
    const char* then = std::strstr(name, kThen);
    return then ? parseManeuverType(then + std::strlen(kThen), nullptr) : Maneuver::Type::Continue;
}

bool BingResponseParser::parseManeuverText(Maneuver* first, Maneuver* second, const char* text) {
    ItineraryTextReader reader;
    if (!reader.readMarkup("<unknown>" + String(text) + "</unknown>", "bing", ElementReader::KeepWhitespace)) {
        return false;
    }
    reader.first().applyTo(*first);
    if (second) {
        reader.second().applyTo(*second);
    }
    return true;
}

} // namespace KTNav
