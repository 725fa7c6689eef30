#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace Services {

/// The application's configuration, from which the server learns the names and keys that clients must present.
class Settings {
public:
    /// Throws std::runtime_error when the file cannot be read.
    explicit Settings(const std::filesystem::path& file);

    /// Ignores case; empty when absent.
    std::string value(std::string_view group, std::string_view key) const;

private:
    std::map<std::pair<std::string, std::string>, std::string> m_values;
};

} // namespace Services
