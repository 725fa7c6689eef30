#include "KTPlatform/position/PositionArgument.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include <unistd.h>

#include "KTPlatform/position/FixedSource.h"
#include "KTPlatform/position/GeoClueSource.h"
#include "KTPlatform/position/GpsdSource.h"
#include "KTPlatform/position/NmeaDeviceSource.h"
#include "KTPlatform/position/NmeaFileSource.h"

namespace KTPlatform {

namespace {

constexpr std::string_view kGpsdPrefix = "gpsd:";
constexpr std::string_view kNmeaPrefix = "nmea:";

template <typename Source, typename... Arguments>
PositionArgument accept(Arguments... arguments) {
    return {[arguments...] { return std::make_unique<Source>(arguments...); }, {}};
}

PositionArgument reject(std::string_view text, const std::string& reason) {
    return {nullptr, "cannot take the position from '" + std::string(text) + "': " + reason};
}

template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(" +"), text.size()));
    Number number{};
    const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
    return error == std::errc() && end == text.end() ? std::optional(number) : std::nullopt;
}

PositionArgument parseGpsd(std::string_view text) {
    const std::string_view address = text.substr(kGpsdPrefix.size());
    const size_t colon = address.rfind(':');
    const auto port = parseNumber<std::uint16_t>(address.substr(colon + 1));
    if (colon == 0 || colon == std::string_view::npos || port.value_or(0) == 0) {
        return reject(text, "expected gpsd:HOST:PORT, with a port from 1 to 65535");
    }
    std::string_view host = address.substr(0, colon);
    if (host.starts_with('[') && host.ends_with(']')) {
        host = host.substr(1, host.size() - 2);
    }
    return accept<GpsdSource>(std::string(host), *port);
}

PositionArgument parseNmea(std::string_view text) {
    const std::string path(text.substr(kNmeaPrefix.size()));
    if (access(path.c_str(), R_OK) != 0) {
        return reject(text, std::generic_category().message(errno));
    }
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(path, ignored);
    if (is_directory(status)) {
        return reject(text, "expected a device or a file, not a folder");
    }
    return is_regular_file(status) ? accept<NmeaFileSource>(path) : accept<NmeaDeviceSource>(path);
}

PositionArgument parseCoordinates(std::string_view text) {
    const size_t comma = text.find(',');
    const auto latitude = parseNumber<double>(text.substr(0, comma));
    const auto longitude = parseNumber<double>(text.substr(comma + 1));
    if (comma == std::string_view::npos || !latitude || !longitude) {
        return reject(text, std::string("expected ") + PositionArgument::kForms);
    }
    if (!PositionFix{*latitude, *longitude}.hasPosition()) {
        return reject(text, "the latitude must lie within ±90 and the longitude within ±180, and 0,0 means nowhere");
    }
    return accept<FixedSource>(*latitude, *longitude);
}

} // namespace

PositionArgument PositionArgument::parse(std::string_view text) {
    if (text == "gpsd") {
        return accept<GpsdSource>();
    }
    if (text == "geoclue") {
        return accept<GeoClueSource>();
    }
    if (text.starts_with(kGpsdPrefix)) {
        return parseGpsd(text);
    }
    return text.starts_with(kNmeaPrefix) ? parseNmea(text) : parseCoordinates(text);
}

} // namespace KTPlatform
