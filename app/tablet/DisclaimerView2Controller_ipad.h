#pragma once

#include "app/screens/base/DisclaimerViewController.h"

/// The start-up warning in the tablet's layout.
class DisclaimerView2Controller_ipad : public DisclaimerViewController {
public:
    DisclaimerView2Controller_ipad() : DisclaimerViewController("DisclaimerView2_ipad") {}
};
