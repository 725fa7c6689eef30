#pragma once

#include "KTCore/string/String.h"
#include "KTNav/geo/Distance.h"
#include "KTNav/route/Maneuver.h"
#include "KTNav/route/Street.h"

namespace KTNav {

/// Builds the phrases that guidance speaks. A phrase holds no words of any language: it is a prompt id, or a call
/// "{id:argument,argument}" of nested phrases, which the current voice's string table turns into words. An empty phrase
/// says nothing. Call on the main thread.
class TTSUtils {
public:
    TTSUtils() = delete;

    static KTCore::String makePhrase(const char* id, const char* first);
    static KTCore::String makePhrase(const char* id, const char* first, const char* second);
    static KTCore::String makePhrase(const char* id, const char* first, const char* second, const char* third);

    /// Empty for a type that is no turn.
    static const char* maneuverTypeToString(Maneuver::Type type);
    static const char* unitTypeToString(GeoMath::UnitType unit, bool singular);
    static const char* sideOfRoadToString(bool right);

    /// Rounds down to what is easy to say. With `rounded`, tenths near a half or a whole become that.
    static KTCore::String distanceToString(const Distance& distance, bool rounded);
    /// The same for metres, in the user's unit system.
    static KTCore::String metresToString(double metres, bool rounded);

    /// Three and four digits the way road numbers are said: "two eighty", "one oh one".
    static KTCore::String numberToString(const char* digits);
    /// A road or exit number. Unless letters are spelled, a prefix such as "US" is left out.
    static KTCore::String numberedNameToString(const char* text, bool spellLetters);

    /// One name of a street; empty when there is no such name or it cannot be spoken.
    static KTCore::String streetNameToString(const Street& street, int nameIndex);
    /// Up to three of the street's names.
    static KTCore::String streetToString(const Street& street);
    /// The road or exit that a maneuver leads onto.
    static KTCore::String streetNameToString(const Maneuver* maneuver);
    /// The road that the user is on, or "this road".
    static KTCore::String currentStreetToString();

    /// `compound` tells that the maneuver is the second of a joined prompt.
    static KTCore::String maneuverToString(const Maneuver* maneuver, bool withStreet, bool compound);
    /// Joins a maneuver that follows closely onto a phrase.
    static KTCore::String makeCompoundPhrase(const char* first, const Maneuver* second);
    /// Tells that a stop or the destination is reached, and on which side it lies. Without a stop, tells only that the
    /// destination is reached, as where a trip starts there and has no route to follow.
    static KTCore::String arrivalToString(const Maneuver* stop);
};

} // namespace KTNav
