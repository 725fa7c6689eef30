#pragma once

#include "KTUI/ViewController.h"

namespace KTUI {

/// A window's root controller that also derives from this decides which ways the window may turn.
class RotationPolicy {
public:
    virtual ~RotationPolicy() = default;

    virtual bool allowsOrientation(Orientation orientation) const = 0;
};

} // namespace KTUI
