#include "app/screens/search/ArrowHeading.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/LocationAdapter.h"

void chooseArrowHeadingMode(LocationAdapter& adapter) {
    // The rows measure from the receiver, so a simulated car's course would turn their arrows the wrong way.
    adapter.setIgnoreSimulatedData(true);
    const bool guiding = KTUI::send(app().guidanceLayer(), &GuidanceLayer::isGuidanceActive);
    const bool useCompass = !guiding && adapter.magneticHeadingIsAvailable();
    adapter.setHeadingMode(useCompass ? HeadingModeAutomatic : HeadingModeGPS);
}
