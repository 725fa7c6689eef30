#include "app/flow/SettingsMenu.h"
#include "app/screens/search/CategoryViewController.h"
#include "app/screens/settings/GeneralSettingsViewController.h"
#include "app/tablet/FlowController_ipad.h"

ScreenPtr FlowController_ipad::createSettingsPane() {
    return std::make_shared<GeneralSettingsViewController>();
}

void FlowController_ipad::openSettingsAudioTTS() {
    // Beside the menu the sound page takes the place of the pane, as its row would, and the menu marks that row, so
    // that the way back from the voices leads to the menu and not to a page that never showed.
    if (const auto menu = menuOf(STACK_SETTINGS); menu && m_stacks.active() == STACK_SETTINGS) {
        const int tag = settingsMenuTagOf(&ScreenOpeners::openSettingsAudio);
        menu->setTagToSelect(tag);
        menu->selectRowWithTag(tag);
        m_popBeforeNextPush = true;
    }
    FlowControllerBase::openSettingsAudioTTS();
}
