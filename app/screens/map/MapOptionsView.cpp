#include "app/screens/map/MapOptionsView.h"

#include "KTCore/event/EventManager.h"
#include "KTUI/Window.h"
#include "app/core/AppDelegate.h"
#include "app/stores/AppEvents.h"

#include <algorithm>

using KTUI::Rect;
namespace Theme = KTUI::Theme;

namespace {

constexpr float kListWidth = 184;
constexpr float kGap = 4;

} // namespace

/// An item of the menu. Tab walks the items rather than leaving for the controls behind the menu, which it covers.
class MapOptionsView::Item : public KTUI::Button {
public:
    explicit Item(KTUI::Callback<bool(bool backwards)> onTab) : m_onTab(std::move(onTab)) {}

    bool keyCommand(const KTUI::KeyEvent& event) override {
        if (event.key == KTUI::Key::Tab && !event.control) {
            return notify(m_onTab, event.shift);
        }
        return Button::keyCommand(event);
    }

private:
    KTUI::Callback<bool(bool backwards)> m_onTab;
};

MapOptionsView::MapOptionsView()
    : View({0, 0, Theme::kTouchTarget, Theme::kTouchTarget}), m_button(add<KTUI::Button>()), m_list(add<KTUI::View>()) {
    m_button->applyStyle("mapOptionsButton");
    m_list->applyStyle("mapOptionsList");
    // An ordinary button, so that Tab reaches it and a resting pointer names it; a head unit's touch lands on it and
    // presses it as it presses any other control.
    m_button->onAction(guard([this] { pressButton(); }));
    m_list->setHidden(true);
}

void MapOptionsView::beginSetup(KTUI::Callback<void(int tag)> onChoice) {
    m_onChoice = std::move(onChoice);
    m_items.clear();
    m_list->removeAllSubviews();
}

void MapOptionsView::addItem(int tag, const std::string& label, bool selected) {
    const auto item = m_list->add<Item>(guard([this](bool backwards) { return stepKeys(backwards); }));
    item->applyStyle("mapOptionsItem");
    item->setTag(tag);
    item->setTitle(label);
    item->setSelected(selected);
    item->onAction(guard([this, tag] { choose(tag); }));
    m_items.push_back(item);
}

void MapOptionsView::addItemCrease() {
    m_list->add<KTUI::View>()->setBackgroundColor(Theme::kSeparator);
}

void MapOptionsView::endSetup() {
    setNeedsLayout();
}

void MapOptionsView::setOpen(bool open) {
    if (open == menuIsOpen()) {
        return;
    }
    // Before the items go, while the keys can still be seen in them.
    if (KTUI::Window* window = this->window(); !open && window) {
        m_focusReturn.giveBack(*window, *m_list, m_focusReturn.keysAreIn(*window, *m_list));
    }
    m_list->setHidden(!open);
    m_button->setSelected(open);
    if (open && superview()) {
        superview()->bringSubviewToFront(shared<KTUI::View>());
        layoutSubviews();
    }
    if (open) {
        takeKeys();
    }
    if (m_broadcasts) {
        KTCore::EventManager::broadcastEvent(EVENT_MAP_OPTIONS_MENU, open);
    }
}

Rect MapOptionsView::listFrame(KTUI::Size wanted) const {
    Rect list({width() - wanted.width, m_button->isHidden() ? 0 : height() + kGap}, wanted);
    if (!superview()) {
        return list;
    }
    const Rect room = convertFrom(superview()->bounds(), superview()).inset(kGap, kGap);
    list.height = std::min(list.height, room.height);
    if (list.bottom() > room.bottom()) {
        list.y = room.bottom() - list.height;
        list.x = -list.width - kGap;
    }
    if (list.x < room.x) {
        list.x = list.y < height() ? width() + kGap : 0;
    }
    return list;
}

void MapOptionsView::layoutSubviews() {
    m_button->setFrame(bounds());
    m_button->setCornerRadius(std::min(width(), height()) / 2);

    const auto itemCount = static_cast<float>(m_items.size());
    m_list->setFrame(listFrame({kListWidth, itemCount * std::max(height(), Theme::kTouchTarget)}));
    float y = 0;
    for (const KTUI::ViewPtr& row : m_list->subviews()) {
        const bool isItem = std::count(m_items.begin(), m_items.end(), row) > 0;
        row->setFrame(isItem ? Rect(0, y, kListWidth, m_list->height() / itemCount) : Rect(0, y - 1, kListWidth, 1));
        y = row->frame().bottom();
    }
}

bool MapOptionsView::setLayoutAttribute(const std::string& name, const std::string& value) {
    if (name != "showsButton") {
        return false;
    }
    setShowsButton(value != "false");
    return true;
}

bool MapOptionsView::pointInside(KTUI::Point point) const {
    return menuIsOpen() || (!m_button->isHidden() && View::pointInside(point));
}

std::shared_ptr<KTUI::Button> MapOptionsView::buttonUnder(const Touches& touches) const {
    for (const auto& button : menuIsOpen() ? m_items : std::vector{m_button}) {
        if (!touches.empty() && button->bounds().contains(touches.front().locationIn(*button))) {
            return button;
        }
    }
    return nullptr;
}

void MapOptionsView::highlightUnder(const Touches& touches) {
    const auto touched = buttonUnder(touches);
    m_button->setHighlighted(touched == m_button);
    for (const auto& item : m_items) {
        item->setHighlighted(touched == item);
    }
}

void MapOptionsView::externalTouchesEnded(const Touches& touches) {
    const auto touched = buttonUnder(touches);
    highlightUnder({});
    if (touched == m_button) {
        pressButton();
    } else if (touched) {
        choose(touched->tag());
    } else {
        cancelMenu();
    }
}

bool MapOptionsView::keyCommand(const KTUI::KeyEvent& event) {
    if (!menuIsOpen()) {
        return false;
    }
    if ((event.key == KTUI::Key::Up || event.key == KTUI::Key::Down) && !event.control) {
        return stepKeys(event.key == KTUI::Key::Up);
    }
    if (event.key != KTUI::Key::Escape) {
        return false;
    }
    cancelMenu();
    return true;
}

void MapOptionsView::takeKeys() {
    KTUI::Window* window = this->window();
    const KTUI::Control* focused = window ? window->focusedControl() : nullptr;
    // A touch opened it: the keys stay where they are, and nothing is given back on closing.
    m_focusReturn = {};
    if (!focused || m_items.empty() || focused->isDescendantOf(m_list.get())) {
        return;
    }
    m_focusReturn.remember(*window);
    const auto chosen =
        std::find_if(m_items.begin(), m_items.end(), [](const auto& item) { return item->isSelected(); });
    window->focusControl(chosen != m_items.end() ? *chosen : m_items.front());
}

bool MapOptionsView::stepKeys(bool backwards) {
    KTUI::Window* window = this->window();
    const KTUI::Control* focused = window ? window->focusedControl() : nullptr;
    const auto here =
        std::find_if(m_items.begin(), m_items.end(), [focused](const auto& item) { return item.get() == focused; });
    if (here == m_items.end()) {
        return false;
    }
    const auto count = std::ssize(m_items);
    const auto index = (std::distance(m_items.begin(), here) + (backwards ? count - 1 : 1)) % count;
    window->focusControl(m_items[static_cast<size_t>(index)]);
    return true;
}

void MapOptionsView::pressButton() {
    // Pressed while the menu is open, it closes it, as a touch anywhere but on an item does.
    if (menuIsOpen()) {
        cancelMenu();
        return;
    }
    playButtonSound();
    openMenu();
}

void MapOptionsView::choose(int tag) {
    cancelMenu();
    notify(m_onChoice, tag);
}
