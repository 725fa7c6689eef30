#pragma once

#include "KTNav/providers/ElementReader.h"
#include "KTNav/route/Maneuver.h"

#include <optional>

namespace KTNav {

/// Reads the markup of one instruction of a DetermineRoute reply into a maneuver.
/// A maneuver that has no type yet gets one from its angles.
class DDSInstructionParser : public ElementReader {
public:
    DDSInstructionParser(Maneuver& maneuver, bool isFirst);

    /// False when the markup is not well formed; the maneuver keeps what came before the fault.
    bool read(const char* markup);
    /// Whether the service wants the maneuver left out of the route.
    bool isIgnored() const { return m_ignored; }

private:
    enum class Side { None, Left, Right };

    static Side toSide(const char* text);

    void onText(int element, const char* text) override;
    void markSideOfRoad(Side side);
    void settleTurn();
    float combinedAngle() const;
    Side branchSide(float angle) const;

    Maneuver& m_maneuver;
    bool m_isFirst;
    bool m_ignored = false;
    Side m_forkSide = Side::None;
    float m_turnAngle = 0;
    std::optional<float> m_forkAngle;
};

} // namespace KTNav
