#pragma once

#include "KTUI/Input.h"

#include <vector>

namespace KTUI {

/// Something that follows the touches of a car's head unit by itself. Each call brings all the touches on it, oldest
/// first and those that are ending included, in the coordinates of the window it lies in.
class ExternalTouchReceiver {
public:
    using Touches = std::vector<Touch>;

    virtual ~ExternalTouchReceiver() = default;

    virtual void externalTouchesBegan(const Touches& /*touches*/) {}
    virtual void externalTouchesMoved(const Touches& /*touches*/) {}
    virtual void externalTouchesEnded(const Touches& /*touches*/) {}
    virtual void externalTouchesCancelled(const Touches& /*touches*/) {}
};

} // namespace KTUI
