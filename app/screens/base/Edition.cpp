#include "app/screens/base/Edition.h"

#include "app/core/AppDelegate.h"

std::string editionName(const std::string& name) {
    static const std::string kTabletSuffix = "_ipad";
    const bool needsSuffix = AppDelegate::isTablet() && !name.empty() && !name.ends_with(kTabletSuffix);
    return needsSuffix ? name + kTabletSuffix : name;
}

bool isPhoneLandscape() {
    return !AppDelegate::isTablet() && flow().isLandscape();
}
