#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The text of a key in the application's string table (resources/strings/app/), with its arguments filled in and each
/// written "\n" turned into a line break. A missing key is reported as a fault and gives the key itself.
std::string getString(const std::string& key, const std::vector<std::string>& arguments);

template <class... Arguments>
std::string getString(const std::string& key, const Arguments&... arguments) {
    return getString(key, std::vector<std::string>{std::string(std::string_view(arguments))...});
}
