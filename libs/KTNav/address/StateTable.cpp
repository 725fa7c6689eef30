#include "KTNav/address/StateTable.h"

#include "KTNav/address/StateAbbreviations.h"

namespace KTNav {

StateTable::StateTable(const KTCore::Dictionary& configured) {
    for (const auto& [abbreviation, name] : configured) {
        add(name, abbreviation);
    }
    if (configured.isEmpty()) {
        for (const StateAbbreviation& state : USStateAbbreviations) {
            add(state.name, state.abbreviation);
        }
    }
}

const char* StateTable::abbreviationOf(const char* name) const {
    return m_abbreviations.getString(name, nullptr);
}

const char* StateTable::nameOf(const char* abbreviation) const {
    return m_names.getString(abbreviation, nullptr);
}

void StateTable::add(const char* name, const char* abbreviation) {
    m_abbreviations.setString(name, abbreviation);
    m_names.setString(abbreviation, name);
}

} // namespace KTNav
