#include "app/screens/tests/search/SearchFixture.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/address/AddressManager.h"
#include "app/stores/AppEvents.h"

namespace Testing {

void SearchFlow::openAddressResults(const KTNav::Address& address) {
    calls.push_back(std::string("address ") + address.getStreet() + "|" + address.getCity() + "|" +
                    address.getStateAbbreviation() + "|" + address.getPostalCode());
}

void SearchFlow::selectDestination(Destination* destination) {
    m_selected = destination;
    KTCore::EventManager::broadcastEvent(EVENT_SELECTED_DESTINATION_CHANGED);
}

AppDelegate::Parts SearchFixture::makeParts() {
    AppDelegate::Parts parts = ScreenFixture::makeParts();
    parts.createFlowController = [] { return std::make_shared<SearchFlow>(); };
    return parts;
}

std::string SearchFixture::focusedField() {
    return KTUI::send(KTUI::View::firstResponder(), &KTUI::View::name);
}

void SearchFixture::awaitCityDatabase() {
    ASSERT_TRUE(ui.waitUntil([] {
        KTNav::AddressResults cities;
        KTNav::AddressManager::queryCities("PORT", "US", nullptr, 1, &cities);
        return !cities.isEmpty();
    }));
}

} // namespace Testing
