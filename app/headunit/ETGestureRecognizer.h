#pragma once

#include "KTUI/ExternalTouchReceiver.h"
#include "KTUI/GestureRecognizer.h"

/// A recogniser of a head unit's touches on its view and the views below that one. It sees no finger on the device.
class ETGestureRecognizer : public KTUI::GestureRecognizer, public KTUI::ExternalTouchReceiver {};
