#include "app/Assembly.h"

#include "app/headunit/ExternalTouchManager.h"
#include "app/phone/FlowController.h"
#include "app/services/OnlineServices.h"
#include "app/tablet/FlowController_ipad.h"

AppDelegate::Parts assemble(KTUI::Edition edition) {
    if (edition == KTUI::Edition::Phone) {
        return {std::make_unique<OnlineServices>(), [] { return std::make_shared<FlowController>(); },
                [] { return std::make_shared<ExternalTouchManager>(); }};
    }
    return {std::make_unique<OnlineServices>(), [] { return std::make_shared<FlowController_ipad>(); }};
}
