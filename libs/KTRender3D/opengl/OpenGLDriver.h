#pragma once

#include "KTCore/math/Bounds.h"
#include "KTCore/math/Matrix.h"
#include "KTRender3D/RenderTypes.h"
#include "KTRender3D/opengl/OpenGLContext_IPhone.h"

namespace KTRender3D {

class IndexBuffer;
class Texture;
class VertexBuffer;

/// Draws with fixed-function OpenGL ES 1.1, changing only the state that differs from the draw before.
/// Use on the main thread. It owns none of the textures and buffers that it is given, and reports no error.
class OpenGLDriver : public OpenGLContext_IPhone {
public:
    /// Primitives from a vertex buffer; `first` counts indices, or vertices when there is no index buffer.
    struct Draw {
        PrimativeType type;
        const VertexBuffer* vertices;
        const IndexBuffer* indices;
        int first;
        int count;
        unsigned flags;
    };

    explicit OpenGLDriver(OpenGLIPhoneAdapter& view);

    /// Render states and matrices last from frame to frame.
    void beginFrame();
    void clear(KTCore::Color color);
    /// Starts the drawing of what came so far, without waiting for it.
    void flush();

    void setRenderState(ktRenderState state, long value);
    void setDrawColor(KTCore::Color color);
    void drawPrimatives(const Draw& draw);

    void setViewport(int x, int y, int width, int height);
    /// In window pixels, from the top left.
    void setScissorRect(int left, int top, int right, int bottom);
    void clearScissorRect();

    /// A projection in pixels whose y axis points down.
    void setOrthographic(int x, int y, int width, int height, ktFixed near, ktFixed far);
    void setFrustum(ktFixed left, ktFixed right, ktFixed bottom, ktFixed top, ktFixed near, ktFixed far);
    void matrixReset();
    void matrixPush();
    void matrixPop();
    void matrixSet(const KTCore::Matrix4f& matrix);
    void matrixSet(const KTCore::Matrix4x& matrix);
    void matrixMultiply(const KTCore::Matrix4f& matrix);
    void matrixMultiply(const KTCore::Matrix4x& matrix);

private:
    static constexpr float kDefaultShadowAlpha = 0.4f;

    void setState(unsigned bits);
    unsigned stateFor(const Draw& draw) const;
    void bindTexture(const Texture* texture, unsigned flags);
    void drawGlowMap(const Draw& draw);
    void drawPlanarShadow(const Draw& draw);
    KTCore::Matrix4f shadowMatrix() const;

    unsigned m_stateBits = ~0U;
    const Texture* m_boundTexture = nullptr;
    unsigned m_boundTextureFlags = 0;
    const VertexBuffer* m_boundVertices = nullptr;

    KTCore::Color m_drawColor = KTCore::ColorWhite;
    const Texture* m_baseTexture = nullptr;
    const Texture* m_glowTexture = nullptr;
    bool m_lighting = false;
    bool m_depthTest = false;
    bool m_planarShadow = false;
    KTCore::Vector3f m_lightDirection{0, 0, 1};
    KTCore::Vector3f m_shadowPlaneOffset;
    KTCore::Vector3f m_shadowPlaneNormal{0, 0, 1};
    float m_shadowAlpha = kDefaultShadowAlpha;
};

} // namespace KTRender3D
