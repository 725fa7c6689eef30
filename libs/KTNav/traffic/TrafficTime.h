#pragma once

#include "KTCore/system/DateTime.h"

namespace KTNav {

/// Reads "2011-03-07 08:05" or "2011-03-07T08:05:09Z" to the minute, as a time of the device's zone.
/// A text without a date gives 0.
KTCore::DateTime parseDateTime(const char* text);

/// The present, in the user's styles, for a line of the log.
KTCore::String currentTimeText();

} // namespace KTNav
