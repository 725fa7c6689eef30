#pragma once

#include <string>

/// Tells the user why a search or a look-up gave nothing. A result code that names no fault of the connection or the
/// server gives `noResults`.
std::string searchFailureText(int result, const std::string& noResults);
