#include "KTRender3D/opengl/OpenGLDriver.h"

#include "KTRender3D/resources/IndexBuffer.h"
#include "KTRender3D/resources/Texture.h"
#include "KTRender3D/resources/VertexBuffer.h"

#include <array>

#include <GLES/gl.h>

namespace KTRender3D {
namespace {

using KTCore::Color;
using KTCore::Matrix4f;
using KTCore::Vector3f;

enum StateBit : unsigned {
    STATE_BLEND = 0x0001,
    STATE_CULL_BACK = 0x0002,
    STATE_TEXTURE0 = 0x0004,
    STATE_TEXTURE1 = 0x0008,
    STATE_VERTEX_ARRAY = 0x0010,
    STATE_NORMAL_ARRAY = 0x0020,
    STATE_TEXCOORD_ARRAY = 0x0040,
    STATE_COLOR_ARRAY = 0x0080,
    STATE_LIGHTING = 0x0100,
    STATE_SMOOTH_SHADING = 0x0200,
    STATE_CULL_FRONT = 0x0400,
    STATE_DEPTH_TEST = 0x0800,
    STATE_PREMULTIPLIED = 0x2000,
};

struct ClientArray {
    VertexBuffer::Format stream;
    StateBit bit;
    GLenum array;
};

constexpr ClientArray kClientArrays[] = {
    {VertexBuffer::Position, STATE_VERTEX_ARRAY, GL_VERTEX_ARRAY},
    {VertexBuffer::Normal, STATE_NORMAL_ARRAY, GL_NORMAL_ARRAY},
    {VertexBuffer::TextureCoordinate, STATE_TEXCOORD_ARRAY, GL_TEXTURE_COORD_ARRAY},
    {VertexBuffer::Colour, STATE_COLOR_ARRAY, GL_COLOR_ARRAY},
};

/// n primitives take n * perPrimitive + extra vertices.
struct Topology {
    GLenum mode;
    int perPrimitive;
    int extra;
};

/// By PrimativeType.
constexpr Topology kTopologies[] = {
    {GL_TRIANGLES, 3, 0}, {GL_TRIANGLE_FAN, 1, 2}, {GL_TRIANGLE_STRIP, 1, 2}, {GL_LINE_STRIP, 1, 1}, {GL_LINES, 2, 0},
};

std::array<float, 4> fractions(Color color) {
    constexpr float kFull = Color::kMaxComponent;
    return {color.getR() / kFull, color.getG() / kFull, color.getB() / kFull, color.getA() / kFull};
}

float fixedValue(long value) {
    return KTX_XTOF(KTX_STOX(static_cast<std::int32_t>(value)));
}

Vector3f vectorValue(long value) {
    const auto& vector = *reinterpret_cast<const KTCore::Vector3x*>(value);
    return {KTX_XTOF(vector.x), KTX_XTOF(vector.y), KTX_XTOF(vector.z)};
}

Matrix4f toFloats(const KTCore::Matrix4x& matrix) {
    Matrix4f result;
    for (int index = 0; index < Matrix4f::kElementCount; ++index) {
        result[index] = KTX_XTOF(matrix[index]);
    }
    return result;
}

void enable(GLenum capability, bool isOn) {
    (isOn ? glEnable : glDisable)(capability);
}

void setLight(GLenum property, const std::array<float, 4>& value) {
    glLightfv(GL_LIGHT0, property, value.data());
}

void setMatrixMode(long mode) {
    if (mode == MATRIX_MODELVIEW) {
        glMatrixMode(GL_MODELVIEW);
    } else if (mode == MATRIX_PROJECTION) {
        glMatrixMode(GL_PROJECTION);
    } else if (mode == MATRIX_TEXTURE) {
        glMatrixMode(GL_TEXTURE);
    }
}

void bindArrays(const VertexBuffer& vertices) {
    if (vertices.getFormat() & VertexBuffer::Position) {
        glVertexPointer(3, GL_FLOAT, 0, vertices.positions());
    }
    if (vertices.getFormat() & VertexBuffer::TextureCoordinate) {
        glTexCoordPointer(2, GL_FLOAT, 0, vertices.textureCoordinates());
    }
    if (vertices.getFormat() & VertexBuffer::Normal) {
        glNormalPointer(GL_FLOAT, 0, vertices.normals());
    }
    if (vertices.getFormat() & VertexBuffer::Colour) {
        glColorPointer(4, GL_FLOAT, 0, vertices.colours());
    }
}

void drawElements(const OpenGLDriver::Draw& draw) {
    if (draw.type >= std::size(kTopologies) || draw.count <= 0) {
        return;
    }
    const Topology& topology = kTopologies[draw.type];
    const int length = draw.count * topology.perPrimitive + topology.extra;
    if (draw.indices) {
        glDrawElements(topology.mode, length, GL_UNSIGNED_SHORT, draw.indices->data() + draw.first);
    } else {
        glDrawArrays(topology.mode, draw.first, length);
    }
}

} // namespace

OpenGLDriver::OpenGLDriver(OpenGLIPhoneAdapter& view) : OpenGLContext_IPhone(view) {
    makeCurrent();
    const auto white = fractions(KTCore::ColorWhite);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white.data());
    setState(0);
}

void OpenGLDriver::beginFrame() {
    OpenGLContext_IPhone::beginFrame();
    // Since the last frame a new object may have come to lie at a bound one's address.
    m_boundTexture = nullptr;
    m_boundVertices = nullptr;
    glClear(GL_DEPTH_BUFFER_BIT);
}

void OpenGLDriver::flush() {
    glFlush();
}

void OpenGLDriver::clear(Color color) {
    const auto [red, green, blue, alpha] = fractions(color);
    glClearColor(red, green, blue, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

void OpenGLDriver::setRenderState(ktRenderState state, long value) {
    switch (state) {
    case RENDER_STATE_DEPTH_TEST:
        m_depthTest = value != 0;
        break;
    case RENDER_STATE_MATRIX_MODE:
        setMatrixMode(value);
        break;
    case RENDER_STATE_LINE_WIDTH:
        glLineWidth(fixedValue(value));
        break;
    case RENDER_STATE_LIGHT_DIRECTION:
        m_lightDirection = vectorValue(value);
        setLight(GL_POSITION, {m_lightDirection.x, m_lightDirection.y, m_lightDirection.z, 0});
        break;
    case RENDER_STATE_LIGHTING:
        m_lighting = value != 0;
        break;
    case RENDER_STATE_LIGHT_DIFFUSE:
    case RENDER_STATE_LIGHT_AMBIENT:
        setLight(state == RENDER_STATE_LIGHT_DIFFUSE ? GL_DIFFUSE : GL_AMBIENT,
                 fractions(Color(static_cast<std::uint32_t>(value))));
        break;
    case RENDER_STATE_PLANAR_SHADOW:
        m_planarShadow = value != 0;
        break;
    case RENDER_STATE_SHADOW_PLANE_OFFSET:
        m_shadowPlaneOffset = vectorValue(value);
        break;
    case RENDER_STATE_SHADOW_PLANE_NORMAL:
        m_shadowPlaneNormal = vectorValue(value);
        break;
    case RENDER_STATE_SHADOW_ALPHA:
        m_shadowAlpha = fixedValue(value);
        break;
    case RENDER_STATE_TEXTURE0:
        m_baseTexture = reinterpret_cast<const Texture*>(value);
        break;
    case RENDER_STATE_TEXTURE2:
        m_glowTexture = reinterpret_cast<const Texture*>(value);
        break;
    default:
        break;
    }
}

void OpenGLDriver::setDrawColor(Color color) {
    m_drawColor = color;
    const auto [red, green, blue, alpha] = fractions(color);
    glColor4f(red, green, blue, alpha);
}

void OpenGLDriver::drawPrimatives(const Draw& draw) {
    if (std::exchange(m_boundVertices, draw.vertices) != draw.vertices) {
        bindArrays(*draw.vertices);
    }
    if (m_planarShadow) {
        drawPlanarShadow(draw);
        return;
    }
    bindTexture(m_baseTexture, draw.flags);
    const unsigned bits = stateFor(draw);
    if ((bits & STATE_BLEND) && (bits & STATE_CULL_BACK)) {
        // The far sides of a translucent object show through its near sides, so they go first.
        setState((bits & ~STATE_CULL_BACK) | STATE_CULL_FRONT);
        drawElements(draw);
    }
    setState(bits);
    drawElements(draw);
    if (m_glowTexture) {
        drawGlowMap(draw);
    }
}

unsigned OpenGLDriver::stateFor(const Draw& draw) const {
    unsigned bits = 0;
    const auto want = [&bits](bool condition, unsigned wanted) { bits |= condition ? wanted : 0; };
    want(m_baseTexture, STATE_TEXTURE0);
    want((m_baseTexture && m_baseTexture->hasAlpha()) || m_drawColor.getA() != Color::kMaxComponent, STATE_BLEND);
    want(m_baseTexture && m_baseTexture->isPremultipliedAlpha(), STATE_PREMULTIPLIED);
    want(draw.flags & DRAW_CULL_BACK, STATE_CULL_BACK);
    want(draw.flags & DRAW_CULL_FRONT, STATE_CULL_FRONT);
    want(m_lighting, STATE_LIGHTING | STATE_SMOOTH_SHADING | STATE_BLEND);
    want(m_depthTest, STATE_DEPTH_TEST);
    for (const ClientArray& client : kClientArrays) {
        want(draw.vertices->getFormat() & client.stream, client.bit);
    }
    return bits;
}

void OpenGLDriver::setState(unsigned bits) {
    const unsigned changed = bits ^ std::exchange(m_stateBits, bits);
    if (changed & (STATE_BLEND | STATE_PREMULTIPLIED)) {
        glBlendFunc(bits & STATE_PREMULTIPLIED ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        enable(GL_BLEND, bits & STATE_BLEND);
    }
    if (changed & (STATE_CULL_BACK | STATE_CULL_FRONT)) {
        enable(GL_CULL_FACE, bits & (STATE_CULL_BACK | STATE_CULL_FRONT));
        glFrontFace(GL_CW);
        glCullFace(bits & STATE_CULL_BACK ? GL_BACK : GL_FRONT);
    }
    if (changed & STATE_TEXTURE0) {
        enable(GL_TEXTURE_2D, bits & STATE_TEXTURE0);
    }
    if (changed & STATE_TEXTURE1) {
        glActiveTexture(GL_TEXTURE1);
        enable(GL_TEXTURE_2D, bits & STATE_TEXTURE1);
        glActiveTexture(GL_TEXTURE0);
    }
    for (const ClientArray& client : kClientArrays) {
        if (changed & client.bit) {
            (bits & client.bit ? glEnableClientState : glDisableClientState)(client.array);
        }
    }
    if (changed & STATE_LIGHTING) {
        for (const GLenum capability : {GL_LIGHTING, GL_LIGHT0, GL_NORMALIZE}) {
            enable(capability, bits & STATE_LIGHTING);
        }
    }
    if (changed & STATE_SMOOTH_SHADING) {
        glShadeModel(bits & STATE_SMOOTH_SHADING ? GL_SMOOTH : GL_FLAT);
    }
    if (changed & STATE_DEPTH_TEST) {
        enable(GL_DEPTH_TEST, bits & STATE_DEPTH_TEST);
        glDepthFunc(GL_LESS);
    }
}

void OpenGLDriver::bindTexture(const Texture* texture, unsigned flags) {
    flags &= DRAW_WRAP_S | DRAW_WRAP_T | DRAW_FILTER;
    if (texture == m_boundTexture && flags == m_boundTextureFlags) {
        return;
    }
    m_boundTexture = texture;
    m_boundTextureFlags = flags;
    if (!texture) {
        return;
    }
    const bool filters = flags & DRAW_FILTER;
    const GLint minification = texture->hasMipMaps() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    glBindTexture(GL_TEXTURE_2D, texture->getContext());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filters ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filters ? minification : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, flags & DRAW_WRAP_S ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, flags & DRAW_WRAP_T ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

void OpenGLDriver::drawGlowMap(const Draw& draw) {
    setState(STATE_DEPTH_TEST | STATE_SMOOTH_SHADING | STATE_TEXCOORD_ARRAY | STATE_VERTEX_ARRAY | STATE_TEXTURE0 |
             STATE_CULL_BACK);
    bindTexture(m_glowTexture, DRAW_FILTER);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    drawElements(draw);
    glDisable(GL_BLEND);
    glDepthFunc(GL_LESS);
}

void OpenGLDriver::drawPlanarShadow(const Draw& draw) {
    setState(STATE_BLEND | STATE_CULL_BACK | STATE_VERTEX_ARRAY | STATE_SMOOTH_SHADING | STATE_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    Matrix4f modelview;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.elements.data());
    glColor4f(0, 0, 0, m_shadowAlpha);
    matrixPush();
    matrixSet(shadowMatrix());
    matrixMultiply(modelview);
    drawElements(draw);
    matrixPop();
    glDepthFunc(GL_LESS);
    setDrawColor(m_drawColor);
}

/// The projection along the light onto the shadow plane, both in eye coordinates.
Matrix4f OpenGLDriver::shadowMatrix() const {
    constexpr int kOrder = 4;
    const Vector3f& normal = m_shadowPlaneNormal;
    const float plane[kOrder] = {normal.x, normal.y, normal.z, normal * m_shadowPlaneOffset};
    const float light[kOrder] = {m_lightDirection.x, m_lightDirection.y, m_lightDirection.z, 0};
    const float diagonal = normal * m_lightDirection;
    Matrix4f matrix;
    for (int column = 0; column < kOrder; ++column) {
        for (int row = 0; row < kOrder; ++row) {
            matrix[row + kOrder * column] = (row == column ? diagonal : 0) - light[row] * plane[column];
        }
    }
    return matrix;
}

void OpenGLDriver::setViewport(int x, int y, int width, int height) {
    makeCurrent();
    glViewport(x, y, width, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void OpenGLDriver::setScissorRect(int left, int top, int right, int bottom) {
    glScissor(left, getWindowSize().y - bottom, right - left, bottom - top);
    glEnable(GL_SCISSOR_TEST);
}

void OpenGLDriver::clearScissorRect() {
    glDisable(GL_SCISSOR_TEST);
}

void OpenGLDriver::setOrthographic(int x, int y, int width, int height, ktFixed near, ktFixed far) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(float(x), float(x + width), float(y + height), float(y), KTX_XTOF(near), KTX_XTOF(far));
    glMatrixMode(GL_MODELVIEW);
}

void OpenGLDriver::setFrustum(ktFixed left, ktFixed right, ktFixed bottom, ktFixed top, ktFixed near, ktFixed far) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustumf(KTX_XTOF(left), KTX_XTOF(right), KTX_XTOF(bottom), KTX_XTOF(top), KTX_XTOF(near), KTX_XTOF(far));
    glMatrixMode(GL_MODELVIEW);
}

void OpenGLDriver::matrixReset() {
    glLoadIdentity();
}

void OpenGLDriver::matrixPush() {
    glPushMatrix();
}

void OpenGLDriver::matrixPop() {
    glPopMatrix();
}

void OpenGLDriver::matrixSet(const Matrix4f& matrix) {
    glLoadMatrixf(matrix.data());
}

void OpenGLDriver::matrixSet(const KTCore::Matrix4x& matrix) {
    matrixSet(toFloats(matrix));
}

void OpenGLDriver::matrixMultiply(const Matrix4f& matrix) {
    glMultMatrixf(matrix.data());
}

void OpenGLDriver::matrixMultiply(const KTCore::Matrix4x& matrix) {
    matrixMultiply(toFloats(matrix));
}

} // namespace KTRender3D
