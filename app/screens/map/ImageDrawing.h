#pragma once

#include "KTUI/Image.h"

#include <string_view>

/// A copy of a picture with a short white text on it, centred on the point's x and starting a quarter of its height
/// above the point. To tint a picture or turn it grey, see Image::multiplied() and Image::grayscale().
KTUI::Image drawText(const KTUI::Image& image, std::string_view text, KTUI::Point point);
