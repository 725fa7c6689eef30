#include "app/screens/search/CategoryViewController.h"

#include "KTUI/Window.h"
#include "app/core/AppDelegate.h"
#include "app/screens/search/NameIconCell.h"
#include "app/stores/AppEvents.h"

using namespace KTUI;

CategoryViewController::CategoryViewController() : CategoryViewController("CategoryView") {
    subscribe({EVENT_USER_DATA_RESET});
    m_hideTopBarInPortraitMode = true;
    m_listItemToSelect = kKeepSelection;
}

CategoryViewController::CategoryViewController(const std::string& layoutName) : ManagedViewController(layoutName) {}

void CategoryViewController::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    if (flow().isTablet()) {
        m_adjustableTopBar->removeFromSuperview();
    }
    clearCategories();
    m_tableView->rowCount = [this] { return static_cast<int>(m_categories.size()); };
    m_tableView->cellForRow = [this](int row) { return cellForRow(row); };
    m_tableView->onSelectRow = [this](int row) {
        // The list keeps its mark until the row has done its work.
        m_keysChoseRow = m_rowsWorkByKeys && TableView::keyMarkHolder() == m_tableView.get();
        didSelectCategory(m_categories[row].tag);
    };
    m_tableView->onWillBeginDragging = [] { send(flow().activeController(), &ManagedViewController::dismissKeyboard); };
}

void CategoryViewController::workRowsByKeys() {
    m_rowsWorkByKeys = true;
    m_tableView->setTabStop(true);
    // A field on the screen beside the menu, such as a settings form's, keeps its own arrows.
    m_tableView->setTakesArrowsFromFields(false);
}

void CategoryViewController::addCategory(const std::string& name, const std::string& icon, int tag) {
    m_categories.push_back({name, Image::named(icon), tag});
}

void CategoryViewController::addCategory(const std::string& name, int tag) {
    m_categories.push_back({name, Image(), tag});
}

std::shared_ptr<TableCell> CategoryViewController::cellForRow(int row) {
    constexpr bool kWithArrow = true;
    const auto cell = m_tableView->dequeue<NameIconCell>("ArrowCell", kWithArrow);
    cell->setText(m_categories[row].name);
    cell->setIcon(m_categories[row].icon);
    cell->setAdjustForDogEars(!flow().getParentOf(*this));
    cell->setHighlightLastSelected(flow().isTablet() && m_wantsSplitScreenLayout);
    return cell;
}

void CategoryViewController::selectRowWithTag(int tag) {
    const auto row = std::ranges::find(m_categories, tag, &CategoryObject::tag);
    if (row != m_categories.end()) {
        m_tableView->selectRow(static_cast<int>(row - m_categories.begin()));
    }
}

void CategoryViewController::setTagToSelect(int tag) {
    m_tagToSelect = tag;
    m_listItemToSelect = kSelectByTag;
}

void CategoryViewController::viewDidAppear(bool animated) {
    m_tableView->flashScrollIndicators();
    ManagedViewController::viewDidAppear(animated);

    const int item = std::exchange(m_listItemToSelect, kKeepSelection);
    if (item == kSelectByTag) {
        selectRowWithTag(m_tagToSelect);
    } else if (item == kClearSelection) {
        m_tableView->selectRow(TableView::kNoRow);
    } else if (item >= 0) {
        m_tableView->selectRow(item);
    }
    // Back from the row's screen by keys, they go on where they left, unless another control has taken them meanwhile.
    // A touch that brought the menu back leaves no mark.
    const Window* window = view()->window();
    if (std::exchange(m_keysChoseRow, false) && window && window->keysInUse() && !window->focusedControl() &&
        !TableView::keyMarkHolder()) {
        m_tableView->takeKeyMark();
    }
}

void CategoryViewController::onEvent(int event, long param1, long param2) {
    ManagedViewController::onEvent(event, param1, param2);
    if (event == EVENT_USER_DATA_RESET) {
        m_tableView->setContentOffset({});
    }
}
