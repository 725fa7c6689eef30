#include "app/screens/search/AddressFormViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/CharacterCount.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"
#include "app/screens/base/NightLook.h"
#include "app/screens/search/NameIconCell.h"

#include <algorithm>
#include <cmath>

using namespace KTUI;

namespace {

// The phone's rows, under its top bar.
constexpr float kRowHeight = 33;
constexpr float kFirstRowY = 46;
constexpr float kSecondRowY = 84;
constexpr float kLandscapeCityWidth = 184;
constexpr float kLandscapeHalfWidth = 140;
constexpr float kPortraitListY = 122;
constexpr float kLandscapeListY = 84;
constexpr float kShadowHeight = 3;

constexpr size_t kStateAbbreviationLength = 2;
/// A state narrows the cities down enough for a shorter prefix.
constexpr size_t kShortestPrefixInState = 2;
/// City, state and postal code.
constexpr int kSharedFieldCount = 3;

} // namespace

AddressFormViewController::AddressFormViewController(const std::string& layoutName, const char* titleKey,
                                                     const char* emptyMessage)
    : ManagedViewController(layoutName), m_titleKey(titleKey), m_emptyMessage(emptyMessage) {
    constexpr float kBackButtonY = 5;
    m_backButtonYOffset = kBackButtonY;
    m_showNextButton = flow().isTablet();
    bindClearAction(m_cityText, "cityClearAction");
    bindClearAction(m_stateText, "stateClearAction");
    bindClearAction(m_zipText, "zipClearAction");
}

void AddressFormViewController::addStreetField(ClearableField& field, const std::string& clearAction) {
    m_fields.insert(m_fields.end() - kSharedFieldCount, &field);
    bindClearAction(field, clearAction);
}

void AddressFormViewController::bindClearAction(ClearableField& field, const std::string& action) {
    bindAction(action, [this, &field] {
        playButtonSound();
        field->setText({});
        evaluateClearButtons();
        fieldWasCleared(field);
    });
}

void AddressFormViewController::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    setTitle(getString(m_titleKey));
    for (const ClearableField* field : m_fields) {
        (*field)->onChange = [this, field] {
            evaluateClearButtons();
            textDidChange(*field);
        };
        (*field)->onReturn = [this] { search(); };
    }
    evaluateClearButtons();
    m_tableView->rowCount = [this] { return rowCount(); };
    m_tableView->cellForRow = [this](int row) { return cellForRow(row); };
    m_tableView->onWillBeginDragging = [this] { leaveFieldsForList(); };
    m_tableView->onSelectRow = [this](int row) {
        leaveFieldsForList();
        didSelectRow(row);
    };
    // The list is empty until the form offers something, and its rows alone would dress it for the night.
    NightLook::followWithEmptyList(*this, *m_tableView, {});
}

void AddressFormViewController::updateLayout() {
    ManagedViewController::updateLayout();
    if (!flow().isTablet()) {
        layOutPhoneRows();
    }
    evaluateClearButtons();
}

void AddressFormViewController::layOutPhoneRows() {
    const auto [x, width] = phoneRows();
    if (flow().isLandscape()) {
        const float stateX = x + kLandscapeCityWidth;
        m_cityFrame->setFrame({x, kFirstRowY, kLandscapeCityWidth, kRowHeight});
        m_stateFrame->setFrame({stateX, kFirstRowY, kLandscapeHalfWidth, kRowHeight});
        m_zipFrame->setFrame({stateX + kLandscapeHalfWidth, kFirstRowY, kLandscapeHalfWidth, kRowHeight});
    } else {
        const float half = std::floor(width / 2);
        m_cityFrame->setFrame({x, kFirstRowY, width, kRowHeight});
        m_stateFrame->setFrame({x, kSecondRowY, half, kRowHeight});
        m_zipFrame->setFrame({x + half, kSecondRowY, half, kRowHeight});
    }
    const float listY = flow().isLandscape() ? kLandscapeListY : kPortraitListY;
    Utilities::setYAndHeight(listY, view()->height() - listY, m_tableView.get());
    m_tableDropShadow->setY(listY - kShadowHeight);
}

void AddressFormViewController::viewWillAppear(bool animated) {
    updateLayout();
    ManagedViewController::viewWillAppear(animated);
}

void AddressFormViewController::viewDidAppear(bool animated) {
    (*m_fields.front())->becomeFirstResponder();
    ManagedViewController::viewDidAppear(animated);
}

void AddressFormViewController::evaluateClearButtons() {
    std::ranges::for_each(m_fields, &ClearableField::evaluateClearButton);
}

// The keyboard.

Outlet<TextField> AddressFormViewController::resignFields() {
    for (const ClearableField* field : m_fields) {
        if ((*field)->isFirstResponder()) {
            (*field)->resignFirstResponder();
            return field->field();
        }
    }
    return nullptr;
}

void AddressFormViewController::leaveFieldsForList() {
    if (const auto focused = resignFields()) {
        m_lastSelectedText = focused;
    }
}

void AddressFormViewController::actionSheetShown() {
    if (const auto focused = resignFields()) {
        m_activeTextField = focused;
    }
}

void AddressFormViewController::backAction() {
    resignFields();
    ManagedViewController::backAction();
}

// Completion.

void AddressFormViewController::textDidChange(const ClearableField& field) {
    if (&field == &m_cityText) {
        completeCity();
    } else if (&field == &m_zipText) {
        completeZipCode();
    }
}

void AddressFormViewController::completeCity() {
    const std::string city = m_cityText->text();
    const bool inState = characterCount(m_stateText->text()) == kStateAbbreviationLength;
    if (characterCount(city) >= (inState ? kShortestPrefixInState : Completions::kShortestPrefix)) {
        willQueryCompletions();
        m_completions.queryCities(city, inState ? m_stateText->text() : "");
    } else if (!inState) {
        m_completions.clear();
    }
}

void AddressFormViewController::completeZipCode() {
    if (characterCount(m_zipText->text()) >= Completions::kShortestPrefix) {
        willQueryCompletions();
        m_completions.queryPostalCodes(m_zipText->text());
    }
}

std::shared_ptr<TableCell> AddressFormViewController::cellForRow(int row) {
    const auto cell = m_tableView->dequeue<NameIconCell>("NoArrowCell");
    cell->setText(m_completions.textAt(row));
    return cell;
}

void AddressFormViewController::didSelectRow(int row) {
    if (const auto completion = m_completions.at(row)) {
        m_cityText.fillIn(completion->getCity());
        m_stateText.fillIn(completion->getStateAbbreviation());
        m_zipText.fillIn(completion->getPostalCode());
        evaluateClearButtons();
    }
    m_lastSelectedText->becomeFirstResponder();
}

// Searching.

void AddressFormViewController::nextAction() {
    playButtonSound();
    if (std::ranges::all_of(m_fields, &ClearableField::isEmpty)) {
        Utilities::showSimpleAlertWithMessage(m_emptyMessage);
    } else {
        search();
    }
}

void AddressFormViewController::search() {
    resignFields();
    flow().openAddressResults(typedAddress());
}

KTNav::Address AddressFormViewController::typedAddress() const {
    KTNav::Address address;
    address.setStreet(street().c_str());
    address.setCity(m_cityText->text().c_str());
    address.setState(m_stateText->text().c_str());
    address.setPostalCode(m_zipText->text().c_str());
    return address;
}
