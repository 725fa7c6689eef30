#pragma once

#include "KTPlatform/position/FixRepeater.h"
#include "KTPlatform/position/PositionSource.h"

namespace KTPlatform {

/// Stands still at one place, with a perfect signal.
class FixedSource : public PositionSource {
public:
    FixedSource(double latitude, double longitude) : m_fix{latitude, longitude} {}

    bool start(std::shared_ptr<PositionChannel> channel) override;

private:
    PositionFix m_fix;
    FixRepeater m_repeater;
};

} // namespace KTPlatform
