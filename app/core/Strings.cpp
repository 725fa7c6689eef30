#include "app/core/Strings.h"

#include "KTUI/Resources.h"

std::string getString(const std::string& key, const std::vector<std::string>& arguments) {
    return KTUI::localized(key, arguments);
}
