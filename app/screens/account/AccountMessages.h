#pragma once

#include <string>

// What the account screens tell the user.

/// An alert with a text of the string table.
void displayUserError(const char* key);
/// An alert with the text of an AccountError.
void loginError(long error, const std::string& title = {});

/// Opens the page that says what an account is good for: the configured one when there is a network, else the stored
/// one. With `coversTitleBar` it covers the tablet's title bar and the account modal too.
void openAccountExplanation(bool coversTitleBar);
