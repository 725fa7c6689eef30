#include "app/screens/map/MapPreferences.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"

PrefIntegerName MapPreferences::style() const {
    using enum PrefIntegerName;
    const GuidanceLayer& guidance = *app().guidanceLayer();
    const bool isOnDecartaRoute = guidance.isGuidanceActive() && !guidance.isGuidanceBing();
    if (isTrafficView) {
        return isOnDecartaRoute ? DecartaTrafficMapStyle : BingTrafficMapStyle;
    }
    if (isOnDecartaRoute) {
        return onTouchDisplay ? DecartaMapStyleExternal : DecartaMapStyle;
    }
    if (navigating) {
        return onTouchDisplay ? BingMapStyleNavExternal : BingMapStyleNav;
    }
    return onTouchDisplay ? BingMapStyleExternal : BingMapStyle;
}

PrefBooleanName MapPreferences::autoCenter() const {
    using enum PrefBooleanName;
    if (onTouchDisplay) {
        return navigating ? _2DMapAutoCenterNavigatingExtern : _2DMapAutoCenterExtern;
    }
    return navigating ? _2DMapAutoCenterNavigating : _2DMapAutoCenter;
}

PrefIntegerName MapPreferences::orientation() const {
    using enum PrefIntegerName;
    if (onTouchDisplay) {
        return navigating ? _2DMapOrientationNavigatingExtern : _2DMapOrientationExtern;
    }
    return navigating ? _2DMapOrientationNavigating : _2DMapOrientation;
}
