#include "app/screens/settings/PreferenceForm.h"

#include "app/core/AppDelegate.h"
#include "app/screens/settings/form/SettingsItemRadioButtons.h"
#include "app/screens/settings/form/SettingsItemToggle.h"
#include "app/stores/PrefsManager.h"

void PreferenceForm::syncButtons() {
    for (const auto& show : m_syncs) {
        show();
    }
}

void PreferenceForm::removeItems() {
    m_syncs.clear();
    SettingsDetailViewController::removeItems();
}

void PreferenceForm::addSync(std::function<void()> show) {
    show();
    m_syncs.push_back(std::move(show));
}

void PreferenceForm::negate(PrefBooleanName pref) {
    PrefsManager::set(pref, !PrefsManager::get(pref));
}

PreferenceForm::Action PreferenceForm::rowOperation(Action change) {
    return [this, change = std::move(change)] {
        playButtonSound();
        change();
        syncButtons();
    };
}

void PreferenceForm::addToggle(const std::string& text, std::function<bool()> isOn, Action action) {
    const auto row = addRow<SettingsItemToggle>();
    row->setText(text);
    row->setAction(rowOperation(std::move(action)));
    addSync([row, isOn = std::move(isOn)] { row->setSelected(isOn()); });
}

void PreferenceForm::addToggle(const std::string& text, PrefBooleanName pref, Action afterwards) {
    addPrefToggle(text, pref, true, std::move(afterwards));
}

void PreferenceForm::addInverseToggle(const std::string& text, PrefBooleanName pref, Action afterwards) {
    addPrefToggle(text, pref, false, std::move(afterwards));
}

void PreferenceForm::addPrefToggle(const std::string& text, PrefBooleanName pref, bool onValue, Action afterwards) {
    const auto isOn = [pref, onValue] { return PrefsManager::get(pref) == onValue; };
    addToggle(text, isOn, [pref, afterwards = std::move(afterwards)] {
        negate(pref);
        afterwards();
    });
}

void PreferenceForm::addChoices(std::vector<Choice> choices, std::function<int()> stored,
                                std::function<void(int)> choose) {
    const auto row = addRow<SettingsItemRadioButtons>();
    for (const Choice& choice : choices) {
        row->addButtonWithLabel(choice.title, rowOperation([choose, value = choice.value] { choose(value); }));
    }
    addSync([row, choices = std::move(choices), stored = std::move(stored)] {
        const auto chosen = std::ranges::find(choices, stored(), &Choice::value);
        if (chosen != choices.end()) {
            row->selectButtonAtIndex(static_cast<int>(chosen - choices.begin()));
        }
    });
}
