#pragma once

#include "app/core/MapPrecacheManager.h"

#include <string>

/// How the screens that follow a map pre-load put it into words.
namespace PrecacheStatus {

/// For the manager's present state.
std::string title();
/// Empty for PrecacheActivity::None.
std::string title(PrecacheActivity activity);
/// What the one button does next: stop, resume or start.
std::string buttonText();
/// Whole percent, rounded down, with its sign.
std::string percentText(float completion);
void showError(PrecacheError error);

} // namespace PrecacheStatus
