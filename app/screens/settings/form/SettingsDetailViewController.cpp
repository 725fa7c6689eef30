#include "app/screens/settings/form/SettingsDetailViewController.h"

#include "app/core/AppDelegate.h"
#include "app/screens/settings/form/SettingsItemSlider.h"
#include "app/screens/settings/form/SettingsItemVolumeView.h"

#include <algorithm>

using namespace KTUI;

namespace {

const Rect kPageFrame{0, 0, 308, 372};
constexpr float kTopBarHeight = 42;
// Round the cards, which are as dark as the background, so that each section stands apart from the next.
constexpr Color kGroundColor = Theme::kSurface;

/// Texts wrap, so the rows must be stacked again whenever the container gives the page another size.
class Page : public View {
public:
    using View::View;

    Callback<void()> onResize;

    void layoutSubviews() override {
        if (std::exchange(m_stackedSize, size()) != size()) {
            notify(onResize);
        }
    }

private:
    Size m_stackedSize;
};

} // namespace

SettingsDetailViewController::SettingsDetailViewController() {
    m_hideTopBarInPortraitMode = true;
}

void SettingsDetailViewController::loadView() {
    const auto page = std::make_shared<Page>(kPageFrame);
    page->setAutoresizingMask(FlexibleSize);
    page->onResize = [this] { updateLayout(); };
    setView(page);

    // Before the rows, so that Tab reaches the back button first, as it does upright and on the tablet.
    m_adjustableTopBar = page->add<View>(Rect(0, 0, page->width(), kTopBarHeight));
    m_adjustableTopBar->setBackgroundColor(Theme::kSurface);
    m_adjustableTopBar->setAutoresizingMask(FlexibleWidth);
    m_scrollView = page->add<ScrollView>(kPageFrame);
    m_scrollView->setName("scrollView");
    m_scrollView->setBackgroundColor(kGroundColor);
    m_scrollView->setAutoresizingMask(FlexibleSize);
    m_scrollView->onScroll = [this] { updateVolumeViews(); };
    m_scrollView->shownWithStop = [this](const Rect& shown) { return withCardEdges(shown); };
    // Below the bar wherever it shows: on a phone held sideways the rows then pass beneath the bar, and not beneath
    // the menu and map buttons in the corners, and the back button stays in reach.
    m_adjustableContentBelowTopBar = m_scrollView;
    addCaps();
}

void SettingsDetailViewController::addCaps() {
    addRow<SettingsItemTop>();
    addRow<SettingsItemBottom>();
}

void SettingsDetailViewController::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    updateLayout();
}

void SettingsDetailViewController::viewWillAppear(bool animated) {
    ManagedViewController::viewWillAppear(animated);
    m_appeared = true;
    updateLayout();
}

void SettingsDetailViewController::viewDidDisappear(bool animated) {
    ManagedViewController::viewDidDisappear(animated);
    m_appeared = false;
    updateVolumeViews();
}

void SettingsDetailViewController::addItem(const ItemPtr& item) {
    view();
    const bool isClosed = !m_items.empty() && dynamic_cast<SettingsItemBottom*>(m_items.back().get());
    m_items.insert(isClosed ? m_items.end() - 1 : m_items.end(), item);
    m_scrollView->addSubview(item);
}

std::shared_ptr<SettingsItemLabel> SettingsDetailViewController::addLabel(const std::string& text) {
    const auto row = addRow<SettingsItemLabel>();
    row->setText(text);
    return row;
}

std::shared_ptr<SettingsItemButton> SettingsDetailViewController::addButton(const std::string& text,
                                                                            SettingsItem::Action action) {
    const auto row = addRow<SettingsItemButton>();
    row->setText(text);
    row->setAction([action = std::move(action)] {
        playButtonSound();
        action();
    });
    return row;
}

void SettingsDetailViewController::removeItems() {
    for (const ItemPtr& item : std::exchange(m_items, {})) {
        // The slider may be under a finger.
        send(dynamic_cast<SettingsItemSlider*>(item.get()), &SettingsItemSlider::setAction, nullptr);
        item->removeFromSuperview();
    }
    addCaps();
}

void SettingsDetailViewController::updateLayout() {
    ManagedViewController::updateLayout();
    stackItems();
    updateVolumeViews();
}

void SettingsDetailViewController::stackItems() {
    float y = 0;
    for (const ItemPtr& item : m_items) {
        item->setWidth(m_scrollView->width());
        item->updateLayout();
        item->setY(y);
        y += item->height();
    }
    m_scrollView->setContentSize({m_scrollView->width(), y});
}

Rect SettingsDetailViewController::withCardEdges(const Rect& shown) const {
    // The head of a card is often a text that explains its choice, and a row met going back would otherwise come
    // into sight at the very top with that text and the card's rounded edges cut.
    const auto isEdge = [](const ItemPtr& item) {
        return dynamic_cast<const SettingsItemTop*>(item.get()) || dynamic_cast<const SettingsItemBreak*>(item.get()) ||
               dynamic_cast<const SettingsItemBottom*>(item.get());
    };
    const auto overlaps = [&shown](const ItemPtr& item) {
        return item->frame().y < shown.bottom() && shown.y < item->frame().bottom();
    };
    const auto first = std::find_if(m_items.begin(), m_items.end(), overlaps);
    if (first == m_items.end()) {
        return shown;
    }
    const auto last = std::find_if_not(first, m_items.end(), overlaps) - 1;
    const auto head = std::find_if(std::make_reverse_iterator(first), m_items.rend(), isEdge);
    const auto foot = std::find_if(last + 1, m_items.end(), isEdge);
    const float cardTop = std::min(shown.y, head == m_items.rend() ? shown.y : (*head)->frame().y);
    const float cardBottom =
        std::max(shown.bottom(), foot == m_items.end() ? shown.bottom() : (*foot)->frame().bottom());
    const float room = m_scrollView->height();
    if (cardBottom - cardTop <= room) {
        return {shown.x, cardTop, shown.width, cardBottom - cardTop};
    }
    // Too tall for the view: the stop with the edge right below it, then as much of the card above as fits.
    const bool footIsNext = foot == last + 1;
    const float bottom = footIsNext && cardBottom - shown.y <= room ? cardBottom : shown.bottom();
    const float top = std::min(shown.y, std::max(cardTop, bottom - room));
    return {shown.x, top, shown.width, bottom - top};
}

bool SettingsDetailViewController::isItemInView(const SettingsItem& item) const {
    const Rect shown = m_scrollView->bounds();
    return m_appeared && item.frame().y <= shown.bottom() && shown.y <= item.frame().bottom();
}

void SettingsDetailViewController::updateVolumeViews() {
    for (const ItemPtr& item : m_items) {
        if (auto* volumeRow = dynamic_cast<SettingsItemVolumeView*>(item.get())) {
            volumeRow->setEnabled(visible() && isItemInView(*item));
        }
    }
}
