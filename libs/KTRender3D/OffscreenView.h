#pragma once

#include "KTCore/image/Image.h"
#include "KTPlatform/graphics/GLSurface.h"
#include "KTRender3D/OpenGLIPhoneAdapter.h"

#include <memory>

namespace KTRender3D {

/// A view that draws off screen and presents each frame as an image in memory. Use on the main thread.
class OffscreenView : public OpenGLIPhoneAdapter {
public:
    /// Sizes are in pixels. Null when the machine has no usable OpenGL driver.
    static std::unique_ptr<OffscreenView> create(int width, int height);

    bool resize(int width, int height);
    /// The last frame, as opaque B8G8R8A8, or null before the first. The next frame of the same size overwrites it.
    KTCore::Image* picture() const { return m_picture; }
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
};

} // namespace KTRender3D
