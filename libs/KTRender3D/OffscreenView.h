#pragma once

#include "KTCore/image/Image.h"
#include "KTPlatform/graphics/GLSurface.h"
#include "KTRender3D/OpenGLIPhoneAdapter.h"

#include <memory>

namespace KTRender3D {

/// A view that draws off screen and presents each frame as pixels in memory, read from the driver when they are first
/// asked for. Use on the main thread.
class OffscreenView : public OpenGLIPhoneAdapter {
public:
    /// Sizes are in pixels. Null when the machine has no usable OpenGL driver.
    static std::unique_ptr<OffscreenView> create(int width, int height);

    bool resize(int width, int height);
    int width() const { return m_surface->width(); }
    int height() const { return m_surface->height(); }
    /// Whether a frame has been drawn since the surface last changed size.
    bool hasFrame() const { return m_hasFrame; }
    /// The last frame, as opaque B8G8R8A8, or null before the first. The next frame of the same size overwrites it;
    /// readFrame() lets go of it.
    KTCore::Image* picture();
    /// Whether the view holds a picture in memory, of this frame or of an earlier one.
    bool holdsPicture() const { return m_picture.get() != nullptr; }
    /// Reads the last frame, as opaque B, G, R, A bytes top row first, into width() × height() pixels whose rows lie
    /// `bytesPerLine` apart. The screen then holds the frame, so the picture, which would otherwise be kept for
    /// nothing, is let go of and made again when next asked for.
    void readFrame(std::uint8_t* pixels, std::ptrdiff_t bytesPerLine);
    /// Whether OpenGL has reported an error since the last call. The surface may then need resize() again.
    bool takeError() { return m_surface->takeError(); }

    void beginFrame() override;
    void endFrame() override;
    void setCurrentContext() override;
    void loadingBegin() override;
    void loadingEnd() override;
    KTCore::Vector2f EAGLSurfaceSize() const override;

private:
    explicit OffscreenView(std::unique_ptr<KTPlatform::GLSurface> surface) : m_surface(std::move(surface)) {}

    std::unique_ptr<KTPlatform::GLSurface> m_surface;
    KTCore::ObjectRef<KTCore::Image> m_picture;
    bool m_hasFrame = false;
    /// Whether m_picture holds the last frame.
    bool m_isPictureRead = false;
};

} // namespace KTRender3D
