#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// PNG and JPEG coding, on any thread and without a window.
namespace KTPlatform::ImageCodec {

/// Four bytes a pixel in the order red, green, blue, alpha; top row first, rows without gaps.
struct Pixels {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    bool premultiplied = false;
    std::vector<unsigned char> bytes;
};

/// Premultiplied pixels, or nothing when the bytes are not a whole PNG or JPEG picture.
std::optional<Pixels> decode(std::string_view encoded);

struct Size {
    int width = 0;
    int height = 0;
};

/// What the picture's header says of its size, read without decoding it; nothing when the bytes do not start a PNG
/// or JPEG picture.
std::optional<Size> measure(std::string_view encoded);

/// The encoded file, or nothing when the pixels do not fit their stated size.
std::optional<std::string> encodePNG(const Pixels& pixels);
/// `quality` runs from 0 to 100.
std::optional<std::string> encodeJPEG(const Pixels& pixels, int quality);

} // namespace KTPlatform::ImageCodec
