#pragma once

#include "KTCore/image/Image.h"

#include <cstddef>

namespace KTCore {

/// How the pixels of one Image::Format lie in memory.
struct PixelFormat {
    using Reader = Color (*)(const unsigned char* pixel);
    using Writer = void (*)(unsigned char* pixel, Color color);
    /// Converts a run of pixels with no call for each.
    using Resampler = void (*)(const unsigned char* source, unsigned char* target, size_t pixelCount);

    /// For a value that is no format: no bytes, no reader and no writer.
    static const PixelFormat& of(Image::Format format);
    /// The fast path between two formats, or null. It gives what their reader and writer would.
    static Resampler findResampler(Image::Format source, Image::Format target);

    int bytesPerPixel = 0;
    Reader read = nullptr;
    Writer write = nullptr;
};

} // namespace KTCore
