#include "app/screens/destination/EditFavoriteViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/destination/DestinationActions.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"

using namespace KTUI;
using Form = EditFavoriteViewController;

namespace {

constexpr float kWidestNarrowPane = 500;
constexpr float kNarrowBarWidth = 426;
constexpr float kWideBarWidth = 480;
constexpr float kRoomAboveField = 36;

} // namespace

Form::EditFavoriteViewController(Destination* destination)
    : ManagedViewController("EditFavoriteView"), m_destination(destination) {
    m_showNextButton = true;
    m_showFullTitle = true;
    m_hideTopBarInPortraitMode = true;
    setNextButtonText("Done");
    setTitle(getString(destination->isSaved() ? "EditDestination_TitleEdit" : "EditDestination_TitleSave"));
    bindToggle("savedAction", m_savedButton);
    bindToggle("favoriteAction", m_favoriteButton);
    bindToggle("homeAction", m_homeButton);
    bindClearButton("nameClearAction", m_nameField);
    bindClearButton("phoneClearAction", m_phoneField);
}

void Form::bindToggle(const std::string& action, Outlet<Button>& button) {
    bindAction(action, [&button] {
        playButtonSound();
        button->setSelected(!button->isSelected());
    });
}

void Form::bindClearButton(const std::string& action, ClearableField& field) {
    bindAction(action, [&field] {
        playButtonSound();
        field->setText("");
        field.evaluateClearButton();
    });
}

// Filling the form.

void Form::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    showAddress();
    setUpField(m_nameField, nameToShow());
    setUpField(m_phoneField, m_destination->getAddress()->getPhoneNumber());
    m_savedButton->setSelected(m_destination->isSaved() || !DestinationActions::isKept(*m_destination));
    m_favoriteButton->setSelected(m_destination->isFavorite());
    m_homeButton->setSelected(m_destination->isHome());
    m_scrollView->onWillBeginDragging = [this] { resignTextFields(); };
}

void Form::setUpField(ClearableField& field, const std::string& text) {
    field->setText(text);
    field->onChange = [&field] { field.evaluateClearButton(); };
    field->onReturn = [this] { resignTextFields(); };
    field->onBeginEditing = [this, &field] {
        m_activeTextField = field.field();
        scrollToField(*field.field());
    };
    field->onEndEditing = [this] {
        m_activeTextField = nullptr;
        endScrolling();
    };
}

void Form::showAddress() {
    if (!m_destination->getAddressLine1().isEmpty()) {
        showAddressLines(m_destination->getAddressLine1().str(), m_destination->getAddressLine2().str());
        return;
    }
    showAddressLines("Loading Address...", "");
    m_lookup.reverseGeocode(m_destination->getPoint(), guard([this](int, const KTNav::Address* address) {
                                if (address) {
                                    showAddressLines(address->toStringLine1().str(), address->toStringLine2().str());
                                } else {
                                    showAddressLines(getString("UnknownLocationString"), "");
                                }
                            }));
}

void Form::showAddressLines(const std::string& line1, const std::string& line2) {
    m_addressLine1Field->setText(line1);
    m_addressLine2Field->setText(line2);
}

std::string Form::nameToShow() const {
    const std::string name = m_destination->getName();
    const bool repeatsAddress = name.starts_with(m_destination->getAddressLine1().str());
    return repeatsAddress && !m_destination->isWiki() ? "" : name;
}

// Leaving.

void Form::nextAction() {
    playButtonSound();
    m_destination = DestinationActions::store(m_destination);
    m_destination->setSaved(m_savedButton->isSelected());
    m_destination->setFavorite(m_favoriteButton->isSelected());
    if (!m_nameField.isEmpty()) {
        m_destination->setName(m_nameField->text().c_str());
    }
    m_destination->getAddress()->setPhoneNumber(m_phoneField->text().c_str());
    applyHomeChoice();
    resignTextFields();
    DestinationManager::get()->saveState();
    flow().closeEditFavorite();
}

void Form::applyHomeChoice() const {
    const bool makeHome = m_homeButton->isSelected();
    if (makeHome != m_destination->isHome()) {
        DestinationManager::get()->setHomeDestination(makeHome ? m_destination.get() : nullptr);
    }
}

void Form::backAction() {
    ManagedViewController::backAction();
    resignTextFields();
}

// Layout and keyboard.

void Form::updateLayout() {
    ManagedViewController::updateLayout();
    m_contentView->setSize(view()->size());
    if (flow().isTablet()) {
        const float room = m_contentView->width();
        const float barWidth = room <= kWidestNarrowPane ? kNarrowBarWidth : kWideBarWidth;
        Utilities::setXAndWidth(std::floor((room - barWidth) / 2), barWidth, m_buttonBarView.get());
    }
    view()->layoutIfNeeded();
    m_nameField.evaluateClearButton();
    m_phoneField.evaluateClearButton();
}

void Form::onEvent(int event, long param1, long param2) {
    ManagedViewController::onEvent(event, param1, param2);
    if (event == EVENT_WILL_ANIMATE_ROTATION) {
        endScrolling();
        if (m_activeTextField) {
            scrollToField(*m_activeTextField);
        }
    }
}

void Form::actionSheetShown() {
    // The field forgets itself on giving up the keyboard, but is to have it back afterwards.
    const ViewPtr field = m_activeTextField;
    resignTextFields();
    m_activeTextField = field;
}

void Form::resignTextFields() {
    m_nameField->resignFirstResponder();
    m_phoneField->resignFirstResponder();
}

void Form::scrollToField(const View& field) {
    if (flow().isTablet()) {
        return;
    }
    // The field lies in its box, and the box in the form's row: the row comes into sight whole.
    const Point row = field.superview()->superview()->convertTo(Point(), m_contentView.get());
    const Rect target({0, row.y - kRoomAboveField}, m_scrollView->size());
    m_scrollView->setContentSize({m_contentView->width(), std::max(m_contentView->height(), target.bottom())});
    m_scrollView->setContentOffset(m_scrollView->clampedOffset(target.origin()), true);
}

void Form::endScrolling() {
    m_scrollView->setContentSize(m_scrollView->size());
    m_scrollView->setContentOffset({}, true);
}
