#pragma once

#include "app/screens/settings/form/SettingsDetailViewController.h"
#include "app/stores/PrefNames.h"

#include <functional>

/// A settings form whose rows are tied to stored values. A touch clicks, changes the stored value and shows every
/// stored value again; the rows themselves remember nothing.
class PreferenceForm : public SettingsDetailViewController {
public:
    /// Sets every row from its stored value.
    virtual void syncButtons();
    void removeItems() override;

protected:
    using Action = SettingsItem::Action;

    struct Choice {
        const char* title;
        int value;
    };

    /// A switch whose tap calls `action`.
    void addToggle(const std::string& text, std::function<bool()> isOn, Action action);
    /// A switch that is on while the preference is true, or while it is false. A tap negates it and calls `afterwards`.
    void addToggle(const std::string& text, PrefBooleanName pref, Action afterwards = {});
    void addInverseToggle(const std::string& text, PrefBooleanName pref, Action afterwards = {});
    /// A bar of buttons. A stored value that none of them has leaves the selection as it is.
    void addChoices(std::vector<Choice> choices, std::function<int()> stored, std::function<void(int value)> choose);
    /// Has syncButtons() call `show`, and calls it now.
    void addSync(std::function<void()> show);

    static void negate(PrefBooleanName pref);

private:
    Action rowOperation(Action change);
    void addPrefToggle(const std::string& text, PrefBooleanName pref, bool onValue, Action afterwards);

    std::vector<std::function<void()>> m_syncs;
};
