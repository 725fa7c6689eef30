#pragma once

#include "KTUI/Button.h"
#include "KTUI/ExternalTouchReceiver.h"
#include "KTUI/FocusReturn.h"

#include <vector>

/// The menu of map modes. Closed, it is a round button that fills its frame; open, its list hangs from that frame,
/// inside the superview, and a touch anywhere else closes it. A layout that opens it from elsewhere says
/// showsButton="false". Opened by keys, it takes them to its chosen item: Up, Down and Tab walk its items, and once it
/// closes they go back to the control that opened it.
class MapOptionsView : public KTUI::View, public KTUI::ExternalTouchReceiver {
public:
    MapOptionsView();

    /// Empties the menu. The callback gets the tag of a chosen item, after the menu has closed, and may build it anew.
    void beginSetup(KTUI::Callback<void(int tag)> onChoice);
    void addItem(int tag, const std::string& label, bool selected);
    /// A line between two items.
    void addItemCrease();
    void endSetup();

    bool menuIsOpen() const { return !m_list->isHidden(); }
    void openMenu() { setOpen(true); }
    void cancelMenu() { setOpen(false); }
    /// Whether opening and closing are announced with EVENT_MAP_OPTIONS_MENU.
    void setBroadcastStateChanges(bool broadcast) { m_broadcasts = broadcast; }
    void setShowsButton(bool shows) { m_button->setHidden(!shows); }

    void layoutSubviews() override;
    bool setLayoutAttribute(const std::string& name, const std::string& value) override;
    bool pointInside(KTUI::Point point) const override;
    /// Escape closes the open menu, as a touch elsewhere does; Up and Down walk its items.
    bool keyCommand(const KTUI::KeyEvent& event) override;
    void touchesBegan(const KTUI::TouchEvent& event) override { externalTouchesBegan(event.touches); }
    void touchesMoved(const KTUI::TouchEvent& event) override { externalTouchesMoved(event.touches); }
    void touchesEnded(const KTUI::TouchEvent& event) override { externalTouchesEnded(event.touches); }
    void touchesCancelled(const KTUI::TouchEvent& event) override { externalTouchesCancelled(event.touches); }
    void externalTouchesBegan(const Touches& touches) override { highlightUnder(touches); }
    void externalTouchesMoved(const Touches& touches) override { highlightUnder(touches); }
    void externalTouchesEnded(const Touches& touches) override;
    void externalTouchesCancelled(const Touches& /*touches*/) override { highlightUnder({}); }

private:
    class Item;

    void setOpen(bool open);
    /// Takes the keys from the control outside the items that had them, to the chosen item.
    void takeKeys();
    /// Moves the keys to the next item, or the one before, round from the last to the first.
    bool stepKeys(bool backwards);
    void pressButton();
    void choose(int tag);
    KTUI::Rect listFrame(KTUI::Size wanted) const;
    /// An item of the open menu, the button of the closed one, or null.
    std::shared_ptr<KTUI::Button> buttonUnder(const Touches& touches) const;
    void highlightUnder(const Touches& touches);

    std::shared_ptr<KTUI::Button> m_button;
    KTUI::ViewPtr m_list;
    std::vector<std::shared_ptr<KTUI::Button>> m_items;
    KTUI::Callback<void(int tag)> m_onChoice;
    KTUI::FocusReturn m_focusReturn;
    bool m_broadcasts = false;
};
