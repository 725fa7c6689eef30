#include "KTNav/address/AddressManager.h"
#include "app/flow/FlowControllerBase.h"
#include "app/flow/contacts/ContactPickerViewController.h"
#include "app/screens/search/AddressBookViewController.h"
#include "app/screens/search/AddressViewController.h"
#include "app/screens/search/CityNameViewController.h"
#include "app/screens/search/IntersectionViewController.h"
#include "app/screens/search/LatLonSearchViewController.h"
#include "app/screens/search/SelectOriginViewController.h"
#include "app/screens/search/SetupHomeViewController.h"
#include "app/screens/search/SimpleSearchResultsViewController.h"
#include "app/screens/search/ZipCodeViewController.h"

using KTNav::AddressManager;

void FlowControllerBase::openAddressSearch() {
    push<AddressViewController>();
}

void FlowControllerBase::openAddressForm(const KTNav::Address& address) {
    push<AddressViewController>(address);
}

void FlowControllerBase::openIntersectionSearch() {
    push<IntersectionViewController>();
}

void FlowControllerBase::openCityNameSearch() {
    push<CityNameViewController>();
}

void FlowControllerBase::openZipCodeSearch() {
    push<ZipCodeViewController>();
}

void FlowControllerBase::openLatLonSearch() {
    push<LatLonSearchViewController>();
}

void FlowControllerBase::openAddressResults(const KTNav::Address& address) {
    pushController(SimpleSearchResultsViewController::withAddressSearch(address), Transition::Push);
}

void FlowControllerBase::openCityNameResult(const std::string& city) {
    pushController(SimpleSearchResultsViewController::withCityNameSearch(city), Transition::Push);
}

void FlowControllerBase::openAddressBook() {
    push<AddressBookViewController>();
}

void FlowControllerBase::openHomeSelection() {
    push<SetupHomeViewController>();
}

void FlowControllerBase::openOriginSelection() {
    push<SelectOriginViewController>();
}

void FlowControllerBase::openSearchCategoryName(const std::string& identifier) {
    AddressManager::setSearchContext(KTNav::Context::Type::Bing);
    if (KTNav::AddressCategory* category = AddressManager::findCategory(identifier.c_str())) {
        openSearchCategory(category);
    } else {
        setPopBeforeNextPush(false);
    }
}

void FlowControllerBase::openContactsList() {
    const auto picker = std::make_shared<ContactPickerViewController>(KTPlatform::readContacts());
    picker->onPick = guard([this](KTNav::Address* address) { openPickedContact(address); });
    picker->onCancel = guard([this] {
        setPopBeforeNextPush(false);
        closeContactsList();
    });
    m_title->presentModalViewController(picker, true);
    refreshOrientation();
}

void FlowControllerBase::closeContactsList() {
    m_title->dismissModalViewController(true);
    refreshOrientation();
}

void FlowControllerBase::openPickedContact(KTNav::Address* address) {
    const bool canBeLookedUp = *address->getCity() != '\0' || *address->getPostalCode() != '\0';
    if (canBeLookedUp) {
        openContactAddress(address, address->getName());
    } else {
        openAddressForm(*address);
    }
    closeContactsList();
}
