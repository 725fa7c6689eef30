#pragma once

#include "KTUI/Owner.h"

/// Asks a question with "Cancel" and one other button. Only that button calls `onConfirmed`, while `owner` lives.
void askToConfirm(const std::string& message, const std::string& button, const KTUI::Owner* owner,
                  KTUI::Callback<void()> onConfirmed);
/// The same, for a button that ends what is under way, such as guidance: it is drawn in the stop red.
void askToConfirmStop(const std::string& message, const std::string& button, const KTUI::Owner* owner,
                      KTUI::Callback<void()> onConfirmed);
