#pragma once

#include <string>

/// The name of a layout or picture for the running edition: on the tablet it ends in "_ipad". A layout that has no
/// tablet form falls back to the plain one.
std::string editionName(const std::string& name);

/// The one case in which screens show their own back and Next buttons.
bool isPhoneLandscape();
