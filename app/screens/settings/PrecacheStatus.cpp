#include "app/screens/settings/PrecacheStatus.h"

#include "app/core/Strings.h"
#include "app/core/Utilities.h"

namespace PrecacheStatus {

std::string title() {
    const MapPrecacheManager& manager = MapPrecacheManager::sharedInstance();
    switch (manager.state()) {
    case PrecacheState::Idle:
        return title(manager.lastActivity() == PrecacheActivity::Finished ? PrecacheActivity::Finished
                                                                          : PrecacheActivity::Aborted);
    case PrecacheState::Starting:
        return title(PrecacheActivity::Starting);
    case PrecacheState::Running:
        return title(PrecacheActivity::Running);
    case PrecacheState::Suspended:
        return getString("PreloadMaps_ProgressSuspended");
    }
    return {};
}

std::string title(PrecacheActivity activity) {
    switch (activity) {
    case PrecacheActivity::Starting:
        return getString("PreloadMaps_ProgressStarting");
    case PrecacheActivity::Running:
        return getString("PreloadMaps_ProgressRunning");
    case PrecacheActivity::Finished:
        return getString("PreloadMaps_ProgressFinished");
    case PrecacheActivity::Aborted:
        return getString("PreloadMaps_ProgressAborted");
    case PrecacheActivity::None:
        break;
    }
    return {};
}

std::string buttonText() {
    const MapPrecacheManager& manager = MapPrecacheManager::sharedInstance();
    if (manager.state() != PrecacheState::Idle) {
        return getString("PreloadMaps_StopButton");
    }
    const bool wasAborted = manager.lastActivity() == PrecacheActivity::Aborted;
    return getString(wasAborted ? "PreloadMaps_ResumeButton" : "PreloadMaps_StartButton");
}

std::string percentText(float completion) {
    constexpr float kPercent = 100;
    return std::to_string(static_cast<int>(completion * kPercent)) + "%";
}

void showError(PrecacheError error) {
    Utilities::showSimpleAlertWithMessageID(error == PrecacheError::Route ? "CalculatingError"
                                                                          : "PreloadMaps_ErrorGeneric");
}

} // namespace PrecacheStatus
