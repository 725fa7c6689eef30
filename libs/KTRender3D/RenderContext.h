#pragma once

#include "KTCore/asset/AssetManager.h"
#include "KTCore/math/Bounds.h"
#include "KTCore/math/Matrix.h"
#include "KTRender3D/OpenGLIPhoneAdapter.h"
#include "KTRender3D/RenderTypes.h"

#include <memory>

namespace KTRender3D {

class CommandBuffer;

/// One drawing surface, with its driver and the assets loaded for it. Made by RenderManager; use on the main thread.
class RenderContext {
public:
    /// As a viewport's width or height: that of the view.
    static constexpr int kWholeView = -1;

    explicit RenderContext(OpenGLIPhoneAdapter& view);
    ~RenderContext();

    /// Drops the assets and the driver; destruction does it too. Release your own textures first.
    void shutdown();

    void setViewport(int x, int y, int width, int height);
    void execute(const CommandBuffer* buffer);
    KTCore::AssetManager* assets() { return &m_assets; }
    OpenGLDriver* driver() const { return m_driver.get(); }

    /// Window pixels from the top left, and a depth from 0 at the near plane to 1 at the far one.
    KTCore::Vector3f worldToScreen(const KTCore::Vector3f& point, const KTCore::Matrix4f& projection,
                                   const KTCore::Matrix4f& modelview) const;
    /// The box around the eight projected corners.
    KTCore::Bounds3f worldToScreen(const KTCore::Bounds3f& box, const KTCore::Matrix4f& projection,
                                   const KTCore::Matrix4f& modelview) const;

private:
    std::unique_ptr<OpenGLDriver> m_driver;
    KTCore::Vector2i m_viewportOrigin;
    KTCore::Vector2i m_viewportSize;
    KTCore::AssetManager m_assets;
};

} // namespace KTRender3D
