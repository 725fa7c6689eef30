#include "app/screens/base/ManagedViewController.h"
#include "app/tablet/FlowController_ipad.h"

void FlowController_ipad::openHomeSelection() {
    const bool standsBesideMenu = m_activeController->splitScreenAncestor() || m_stacks.top()->wantsSplitScreenLayout();
    if (standsBesideMenu) {
        FlowControllerBase::openHomeSelection();
    } else {
        selectGoTo();
    }
}
