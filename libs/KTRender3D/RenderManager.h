#pragma once

#include "KTCore/math/Matrix.h"
#include "KTRender3D/RenderContext.h"

#include <functional>

namespace KTRender3D {

/// The live render contexts. They are created and removed on the main thread, outside a frame.
class RenderManager {
public:
    RenderManager() = delete;

    /// The caller owns the context. Returns 0, or an error when there is no view.
    static int createRenderContext(OpenGLIPhoneAdapter* view, RenderContext** context);
    /// Waits for uploads that are going through the context.
    static void removeRenderContext(RenderContext* context);

    /// The driver of the oldest live context, or null. Other threads use withLoadingContext().
    static OpenGLDriver* getDriverContextForLoading();
    /// Runs `work` with the loading context current, on any thread; not at all when no render context lives.
    static void withLoadingContext(const std::function<void()>& work);

    /// The matrices of glFrustum and glOrtho.
    static void getFrustumMatrix(float left, float right, float bottom, float top, float near, float far,
                                 KTCore::Matrix4f* matrix);
    static void getOrthographicMatrix(float left, float right, float bottom, float top, float near, float far,
                                      KTCore::Matrix4f* matrix);
};

} // namespace KTRender3D
