#pragma once

#include "KTNav/route/Maneuver.h"
#include "KTUI/Image.h"

#include <optional>
#include <string>

/// 32, 48, 144 and 320 points square.
enum class ManeuverIconSize { Small = 0, Medium = 1, Large = 2, Huge = 3 };

/// The white arrow of a kind of maneuver; a null image for a type that has none.
KTUI::Image maneuverIcon(KTNav::Maneuver::Type type, ManeuverIconSize size);

/// What a maneuver of a route shows: on the way into, round and out of a roundabout, the way round it to the way out;
/// elsewhere the arrow of its type.
KTUI::Image maneuverIcon(const KTNav::Maneuver& maneuver, ManeuverIconSize size);

/// The picture of the way round a roundabout that a maneuver into, round or out of it shows, as
/// "roundabout_anticlockwise_left": the way out is the turn of the first maneuver past the ring, or straight on where
/// that maneuver goes straight on through the ring or the ring says that its way out, straight on, has no maneuver of
/// its own, and the traffic goes round the way that the way in bends
/// onto the ring (anticlockwise from a bend to the right). None elsewhere, before a stop, and where the route tells
/// neither.
std::optional<std::string> roundaboutShape(const KTNav::Maneuver& maneuver);
