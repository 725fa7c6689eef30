#pragma once

#include <string>

namespace KTNav {
class Maneuver;
}

/// The way to a maneuver as two labels show it: a number and its unit, or a word and no unit.
struct ManeuverDistance {
    std::string number;
    std::string unit;

    static ManeuverDistance ofMetres(double metres);
};

/// Whether the maneuver follows the one before it on the same spot.
bool isImmediate(const KTNav::Maneuver& maneuver);
