#pragma once

#include "app/core/Utilities.h"
#include "app/stores/Destination.h"

/// What the screens do with the destination that they show. None of these takes null, and none clicks.
namespace DestinationActions {

/// The stored destination that equals the address, or else a new one that is not stored.
Destination::Ref findOrMake(const KTNav::Address& address);
/// Returns the stored equal of the destination, to be used from then on. The store is written unless it held this one.
Destination::Ref store(Destination* destination);
/// Whether the user keeps it: as the home, a favourite or a saved destination.
bool isKept(const Destination& destination);

/// Whether a journey is under way to which a destination could be added as a stop.
bool canAddStop();
/// Replaces any running guidance; on foot if the user prefers.
void startGuidanceTo(Destination* destination, bool manual);
/// The same, but while a stop could be added it asks first.
void navigateTo(Destination* destination, bool manual);

/// These end the choice of a home or of an origin. The home becomes a favourite too.
void confirmAsHome(Destination* destination);
void confirmAsOrigin(Destination* destination);

void share(Destination* destination, ShareType type);

} // namespace DestinationActions
