#include "KTNav/address/AddressManager.h"
#include "app/flow/FlowControllerBase.h"
#include "app/flow/contacts/ContactPickerViewController.h"

using KTNav::AddressManager;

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
