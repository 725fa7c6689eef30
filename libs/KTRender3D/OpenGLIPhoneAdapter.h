#pragma once

#include "KTCore/math/Vector.h"

namespace KTRender3D {

/// The view that a render context draws into. It owns the surface, and outlives the context.
class OpenGLIPhoneAdapter {
public:
    virtual ~OpenGLIPhoneAdapter() = default;

    /// Makes the drawing context current.
    virtual void beginFrame() = 0;
    /// Presents what was drawn.
    virtual void endFrame() = 0;
    virtual void setCurrentContext() = 0;
    /// These two enclose a texture upload, on any thread, in the context that all views share textures with.
    virtual void loadingBegin() = 0;
    virtual void loadingEnd() = 0;
    /// In pixels.
    virtual KTCore::Vector2f EAGLSurfaceSize() const = 0;
};

} // namespace KTRender3D
