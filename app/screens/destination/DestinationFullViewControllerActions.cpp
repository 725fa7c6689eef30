// What the buttons of the destination screen do.

#include "app/core/AppDelegate.h"
#include "app/screens/destination/DestinationActions.h"
#include "app/screens/destination/DestinationFullViewController.h"
#include "app/screens/destination/DestinationSubview.h"
#include "app/screens/destination/DestinationWikiSubview.h"

using namespace KTUI;
using Screen = DestinationFullViewController;

void Screen::bindActions() {
    bindDestinationAction("editAction", [this] { editAction(); });
    bindDestinationAction("confirmNewHomeAction", [this] { DestinationActions::confirmAsHome(m_destination); });
    bindDestinationAction("confirmNewOriginAction", [this] { DestinationActions::confirmAsOrigin(m_destination); });
    bindDestinationAction("navigationChoicesAction", [this] { navigationChoicesAction(); });
    bindDestinationAction("viewMapAction", [this] { viewMapAction(); });
    bindDestinationAction("shareAction", [this] { showShareActionSheet(); });
    bindDestinationAction("expandAction", [this] { setExpanded(!expanded()); });
}

void Screen::bindDestinationAction(const std::string& name, std::function<void()> action) {
    bindAction(name, [this, action = std::move(action)] {
        playButtonSound();
        if (m_destination) {
            action();
        }
    });
}

void Screen::nextAction() {
    playButtonSound();
    if (m_destination) {
        DestinationActions::navigateTo(m_destination, false);
    }
}

void Screen::addDestination() {
    if (!m_destination->isManaged()) {
        m_destination = DestinationActions::store(m_destination);
        send(m_destinationSubview, &DestinationSubview::setDestination, destination());
        send(m_destinationWikiSubview, &DestinationWikiSubview::setDestination, destination());
    }
}

void Screen::editAction() {
    addDestination();
    setSpecialStateFlag(SPECIAL_STATE_SETTING_HOME);
    flow().openEditFavorite(m_destination);
}

void Screen::navigationChoicesAction() {
    addDestination();
    flow().openNavigateOptions(m_destination);
}

void Screen::viewMapAction() {
    addDestination();
    flow().openDestinationMap(m_destination);
}

void Screen::showShareActionSheet() {
    const std::shared_ptr<ActionSheet> sheet = Utilities::shareActionSheet();
    sheet->onDismiss = [this, titles = sheet->buttons()](int button) {
        if (button != ActionSheet::kNoButton) {
            DestinationActions::share(m_destination, Utilities::shareTypeForString(titles[button]));
        }
    };
    if (flow().isTablet()) {
        m_shareActionSheet = sheet;
        sheet->showFromRect(m_shareButton->frame(), *m_buttonBarContainer, this);
    } else {
        sheet->show(this);
    }
}

void Screen::hideShareActionSheetForRotation() {
    if (const auto sheet = m_shareActionSheet.lock(); sheet && sheet->isVisible()) {
        sheet->dismiss(sheet->cancelButton(), false);
        m_loadShareActionSheet = true;
    }
}
