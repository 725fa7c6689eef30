#include "app/core/SaveFailureNotice.h"

#include "KTPlatform/Storage.h"
#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/stores/AppEvents.h"

SaveFailureNotice::SaveFailureNotice() {
    m_events.on(EVENT_SAVE_FAILED, [this] { show(); });
}

void SaveFailureNotice::show() {
    if (std::exchange(m_hasShown, true)) {
        return;
    }
    flow().addAlertView(std::make_shared<KTUI::Alert>(
        getString("SaveFailed_Title"), getString("SaveFailed_Message", KTPlatform::Storage::homeDirectory()),
        std::vector{getString("OK")}));
}
