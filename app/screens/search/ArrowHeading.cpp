#include "app/screens/search/ArrowHeading.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/LocationAdapter.h"

void chooseArrowHeadingMode(LocationAdapter& adapter) {
    const bool guiding = KTUI::send(app().guidanceLayer(), &GuidanceLayer::isGuidanceActive);
    const bool useCompass = !guiding && adapter.magneticHeadingIsAvailable();
    adapter.setHeadingMode(useCompass ? HeadingModeAutomatic : HeadingModeGPS);
}
