#pragma once

#include "KTUI/ScrollView.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/screens/settings/form/SettingsItemButton.h"
#include "app/screens/settings/form/SettingsItemLabel.h"

/// A screen that is a scrolling stack of rows between two caps. It has no layout file: a subclass's loadView() calls
/// this one's and then adds its rows.
///
///     addLabel("Some words.")->setBold(true);
///     addButton("Sign in", [this] { loginAction(); });
///     addRow<SettingsItemBreak>();
class SettingsDetailViewController : public ManagedViewController {
public:
    using ItemPtr = std::shared_ptr<SettingsItem>;

    SettingsDetailViewController();

    /// Adds a row above the bottom cap. It is placed at the next updateLayout().
    void addItem(const ItemPtr& item);
    /// Makes a row and adds it.
    template <typename Row>
    std::shared_ptr<Row> addRow() {
        const auto row = std::make_shared<Row>(view()->bounds());
        addItem(row);
        return row;
    }
    std::shared_ptr<SettingsItemLabel> addLabel(const std::string& text);
    /// A tap plays the button click and then calls `action`.
    std::shared_ptr<SettingsItemButton> addButton(const std::string& text, SettingsItem::Action action);
    /// Leaves only the caps, for a screen that builds its rows again.
    virtual void removeItems();
    const std::vector<ItemPtr>& items() const { return m_items; }

    /// Also stacks the rows; call it after changing a text.
    void updateLayout() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

    KTUI::Outlet<KTUI::ScrollView> m_scrollView;

private:
    void addCaps();
    void stackItems();
    /// `shown` with the whole card around it, from the cap or break above to the one below; when the card is taller
    /// than the view, `shown` with the edge right below it and as much of the card above as the view has room for.
    KTUI::Rect withCardEdges(const KTUI::Rect& shown) const;
    bool isItemInView(const SettingsItem& item) const;
    void updateVolumeViews();

    std::vector<ItemPtr> m_items;
    bool m_appeared = false;
};
