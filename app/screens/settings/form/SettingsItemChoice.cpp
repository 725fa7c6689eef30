#include "app/screens/settings/form/SettingsItemChoice.h"

int SettingsItemChoice::selectedIndex() const {
    const auto selected = std::ranges::find_if(m_buttons, &KTUI::Button::isSelected);
    return selected == m_buttons.end() ? kNoSelection : static_cast<int>(selected - m_buttons.begin());
}

void SettingsItemChoice::selectButtonAtIndex(int index) {
    for (int position = 0; position < getCount(); ++position) {
        m_buttons[position]->setSelected(position == index);
        m_buttons[position]->setHighlighted(false);
    }
}
