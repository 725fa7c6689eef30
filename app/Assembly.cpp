#include "app/Assembly.h"

#include "app/services/OnlineServices.h"
#include "app/tablet/FlowController_ipad.h"

AppDelegate::Parts assemble(KTUI::Edition edition) {
    if (edition != KTUI::Edition::Tablet) {
        throw LaunchError("This build has no phone edition.");
    }
    return {std::make_unique<OnlineServices>(), [] { return std::make_shared<FlowController_ipad>(); }};
}
