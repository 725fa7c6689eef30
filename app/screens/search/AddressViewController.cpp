#include "app/screens/search/AddressViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/CharacterCount.h"
#include "app/screens/search/NameIconCell.h"
#include "app/stores/DestinationManager.h"

AddressViewController::AddressViewController(const KTNav::Address& address)
    : AddressFormViewController("AddressView", "Search_AddressTitle", "You must enter an address before continuing."),
      m_initAddress(address) {
    addStreetField(m_streetText, "streetClearAction");
}

void AddressViewController::viewDidLoad() {
    m_streetText->setText(m_initAddress.getStreet());
    m_cityText->setText(m_initAddress.getCity());
    m_stateText->setText(m_initAddress.getState());
    m_zipText->setText(m_initAddress.getPostalCode());
    AddressFormViewController::viewDidLoad();
}

void AddressViewController::textDidChange(const ClearableField& field) {
    if (&field != &m_streetText) {
        AddressFormViewController::textDidChange(field);
    } else if (characterCount(street()) >= Completions::kShortestPrefix) {
        showDestinations(DestinationManager::get()->queryDestinationsMatchingAddress(typedAddress()));
    }
}

void AddressViewController::fieldWasCleared(const ClearableField& field) {
    if ((&field == &m_stateText || &field == &m_zipText) && m_cityText->isFirstResponder()) {
        textDidChange(m_cityText);
    }
}

void AddressViewController::showDestinations(DestinationList destinations) {
    m_destinationList = std::move(destinations);
    m_tableView->reloadData();
}

int AddressViewController::rowCount() const {
    return showsDestinations() ? m_destinationList.getCount() : AddressFormViewController::rowCount();
}

std::shared_ptr<KTUI::TableCell> AddressViewController::cellForRow(int row) {
    if (!showsDestinations()) {
        return AddressFormViewController::cellForRow(row);
    }
    constexpr bool kWithArrow = true;
    const auto cell = m_tableView->dequeue<NameIconCell>("ArrowCell", kWithArrow);
    cell->setText(m_destinationList[row]->getDisplayName().str());
    return cell;
}

void AddressViewController::didSelectRow(int row) {
    if (!showsDestinations()) {
        AddressFormViewController::didSelectRow(row);
    } else if (row < m_destinationList.getCount()) {
        playButtonSound();
        flow().openDestination(m_destinationList[row]);
    }
}
