#pragma once

#include "KTCore/containers/Dictionary.h"

namespace KTNav {

/// The names of states and provinces and their two-letter abbreviations, looked up ignoring case.
class StateTable {
public:
    /// From abbreviations and their names; without any, those of the United States and Canada.
    explicit StateTable(const KTCore::Dictionary& configured);

    /// Null when unknown. The texts live as long as the table.
    const char* abbreviationOf(const char* name) const;
    const char* nameOf(const char* abbreviation) const;

private:
    void add(const char* name, const char* abbreviation);

    KTCore::Dictionary m_abbreviations;
    KTCore::Dictionary m_names;
};

} // namespace KTNav
