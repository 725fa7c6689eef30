#pragma once

#include <string>
#include <string_view>

#include "KTPlatform/position/PositionSource.h"

namespace KTPlatform {

/// What the value of `--position` asks for: a factory to give to PositionSource::setFactory(), or an error.
struct PositionArgument {
    static constexpr const char* kForms = "gpsd, gpsd:HOST:PORT, geoclue, nmea:PATH or LAT,LON";

    static PositionArgument parse(std::string_view text);

    /// Empty when the value is wrong.
    PositionSource::Factory factory;
    /// Then one line that tells the user why.
    std::string error;
};

} // namespace KTPlatform
