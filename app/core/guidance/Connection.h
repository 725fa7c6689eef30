#pragma once

#include "KTNetwork/NetworkManager.h"
#include "app/core/Utilities.h"

/// Whether a route can be asked for now. When it cannot, the user is told.
inline bool verifyConnectionForRoute() {
    if (KTNetwork::NetworkManager::isConnected()) {
        return true;
    }
    Utilities::showSimpleAlertWithMessageID("Error_NoConnection");
    return false;
}
