#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace KTPlatform {

/// An OpenGL ES 1.1 context that draws off screen, into opaque pixels without a depth buffer. All surfaces share their
/// textures with one loading context. A surface is used on one thread.
class GLSurface {
public:
    /// Null when the machine has no usable driver.
    static std::unique_ptr<GLSurface> create(int width, int height);

    virtual ~GLSurface() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    /// Sizes are in pixels, at least 1. The picture is lost. False when the driver refuses the size.
    virtual bool resize(int width, int height) = 0;
    virtual bool makeCurrent() = 0;
    /// Starts the driver on what has been drawn, without waiting for it.
    virtual void flush() = 0;
    /// Waits for the drawing and copies out width() x height() opaque pixels of B, G, R, A bytes, top row first,
    /// which is the form that is painted fastest, each row `bytesPerLine` bytes after the one above it: at least
    /// width() × 4, and more where the pixels go into part of a wider picture. The memory must be aligned for 32-bit
    /// words.
    virtual void readPixels(std::uint8_t* pixels, std::ptrdiff_t bytesPerLine) = 0;
    /// Whether OpenGL has reported an error in this surface's context since the last call.
    virtual bool takeError() = 0;

    /// Makes the loading context current on this thread, waiting while another thread has it. Does not nest.
    static void beginLoading();
    /// Finishes the uploads, so that every surface sees them, and gives the thread its former context back.
    static void endLoading();
};

} // namespace KTPlatform
