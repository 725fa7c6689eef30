#pragma once

#include "KTUI/Owner.h"

#include <string>

// What the account screens tell the user.

/// An alert with a text of the string table.
void displayUserError(const char* key);
/// An alert with the text of an AccountError.
void loginError(long error, const std::string& title = {});
/// Asks before something is done; the buttons are Cancel and the text of `buttonKey`.
void confirm(const std::string& question, const char* buttonKey, const KTUI::Owner& owner,
             KTUI::Callback<void()> onConfirmed);

/// Opens the page that says what an account is good for: the configured one when there is a network, else the stored
/// one. With `coversTitleBar` it covers the tablet's title bar and the account modal too.
void openAccountExplanation(bool coversTitleBar);
