#include "KTNav/providers/dds/DDSInstructionParser.h"

#include "KTCore/string/Convert.h"
#include "KTNav/providers/dds/DDSUtils.h"

namespace KTNav {

namespace {

enum Element {
    kInstruction = ElementReader::kUnknown + 1,
    kStreet,
    kText,
    kTurnAngle,
    kSide,
    kExit,
    kRamp,
    kIgnore,
    kFork,
    kForkAngle
};

constexpr ElementReader::Step kSteps[] = {
    {ElementReader::kUnknown, "instruction", kInstruction},
    {kInstruction, "street", kStreet},
    {kInstruction, "text", kText},
    {kInstruction, "tang", kTurnAngle},
    {kInstruction, "side", kSide},
    {kInstruction, "exit", kExit},
    {kInstruction, "ramp", kRamp},
    {kInstruction, "ignore", kIgnore},
    {kInstruction, "fork", kFork},
    {kInstruction, "ftang", kForkAngle},
};

} // namespace

DDSInstructionParser::DDSInstructionParser(Maneuver& maneuver, bool isFirst)
    : ElementReader(kSteps), m_maneuver(maneuver), m_isFirst(isFirst) {}

bool DDSInstructionParser::read(const char* markup) {
    const bool wellFormed = readMarkup(markup, "instruction", 0);
    // Also after a fault: guidance has no words or picture for a maneuver without a type.
    settleTurn();
    return wellFormed;
}

DDSInstructionParser::Side DDSInstructionParser::toSide(const char* text) {
    if (sameText(text, "left")) {
        return Side::Left;
    }
    return sameText(text, "right") ? Side::Right : Side::None;
}

void DDSInstructionParser::onText(int element, const char* text) {
    switch (element) {
    case kStreet: {
        KTCore::String name(text);
        DDSUtils::beautifyString(name);
        m_maneuver.addStreetName(name, Street::Shield::None, nullptr);
        break;
    }
    case kText:
        if (beginsWith(text, "Arrive")) {
            m_maneuver.setType(Maneuver::Type::Destination);
        }
        break;
    case kTurnAngle:
        m_turnAngle = KTCore::Convert::toFloat(text);
        break;
    case kSide:
        markSideOfRoad(toSide(text));
        break;
    case kExit:
        m_maneuver.getStreet().setExitNumber(text);
        break;
    case kRamp:
        m_maneuver.getStreet().setType(Street::Type::Ramp);
        break;
    case kIgnore:
        m_ignored = KTCore::Convert::toBool(text);
        break;
    case kFork:
        m_forkSide = toSide(text);
        break;
    case kForkAngle:
        m_forkAngle = KTCore::Convert::toFloat(text);
        break;
    default:
        break;
    }
}

void DDSInstructionParser::markSideOfRoad(Side side) {
    if (side != Side::None) {
        m_maneuver.setFlags(0, side == Side::Left ? Maneuver::kFlagOnLeft : Maneuver::kFlagOnRight);
    }
}

void DDSInstructionParser::settleTurn() {
    const float angle = combinedAngle();
    m_maneuver.setTurnAngle(angle);
    if (m_maneuver.getType() == Maneuver::Type::Undecided) {
        m_maneuver.setType(m_isFirst ? Maneuver::Type::Depart : Maneuver::typeFromTurnAngle(angle));
    }
    if (m_maneuver.getType() != Maneuver::Type::Continue) {
        return;
    }
    if (const Side side = branchSide(angle); side != Side::None) {
        m_maneuver.setType(side == Side::Left ? Maneuver::Type::KeepLeft : Maneuver::Type::KeepRight);
    }
}

float DDSInstructionParser::combinedAngle() const {
    float angle = m_turnAngle;
    if (m_forkAngle && (*m_forkAngle < 0) == (m_turnAngle < 0)) {
        angle = (*m_forkAngle + m_turnAngle) / 2;
    }
    const bool againstFork = (m_forkSide == Side::Left && angle > 0) || (m_forkSide == Side::Right && angle < 0);
    return againstFork ? -angle : angle;
}

/// The side to keep to where the road goes nearly straight on; none unless it forks or a ramp leaves it.
DDSInstructionParser::Side DDSInstructionParser::branchSide(float angle) const {
    if (m_forkSide != Side::None || !m_maneuver.isRamp()) {
        return m_forkSide;
    }
    const float forkAngle = m_forkAngle.value_or(0);
    return (forkAngle != 0 ? forkAngle : angle) < 0 ? Side::Left : Side::Right;
}

} // namespace KTNav
