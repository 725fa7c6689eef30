#pragma once

namespace KTRender3D {

class OpenGLDriver;

enum PrimativeType : unsigned {
    PRIMATIVE_TRIANGLE_LIST = 0,
    PRIMATIVE_TRIANGLE_FAN = 1,
    PRIMATIVE_TRIANGLE_STRIP = 2,
    PRIMATIVE_LINE_STRIP = 3,
    PRIMATIVE_LINE_LIST = 4,
};

/// Front faces are clockwise.
enum DrawFlag : unsigned {
    DRAW_CULL_BACK = 1,
    DRAW_CULL_FRONT = 2,
    DRAW_WRAP_S = 4,
    DRAW_WRAP_T = 8,
    DRAW_FILTER = 16, ///< Linear sampling, through the mipmaps when there are any.
};

/// Each state names what its `long` value holds.
enum ktRenderState : unsigned {
    RENDER_STATE_DEPTH_TEST = 0,           ///< bool
    RENDER_STATE_MATRIX_MODE = 1,          ///< MatrixMode
    RENDER_STATE_LINE_WIDTH = 2,           ///< raw ktFixed
    RENDER_STATE_LIGHT_DIRECTION = 3,      ///< const Vector3x*
    RENDER_STATE_LIGHTING = 4,             ///< bool
    RENDER_STATE_LIGHT_DIFFUSE = 5,        ///< raw Color
    RENDER_STATE_LIGHT_AMBIENT = 6,        ///< raw Color
    RENDER_STATE_NONE_7 = 7,               ///< No effect.
    RENDER_STATE_PARAM_8 = 8,              ///< No effect.
    RENDER_STATE_PARAM_9 = 9,              ///< No effect.
    RENDER_STATE_PLANAR_SHADOW = 10,       ///< bool; while on, a draw gives only its shadow.
    RENDER_STATE_SHADOW_PLANE_OFFSET = 11, ///< const Vector3x*
    RENDER_STATE_SHADOW_PLANE_NORMAL = 12, ///< const Vector3x*
    RENDER_STATE_SHADOW_ALPHA = 13,        ///< raw ktFixed
    RENDER_STATE_TEXTURE0 = 14,            ///< Texture*
    RENDER_STATE_TEXTURE1 = 15,            ///< Texture*; no draw uses it.
    RENDER_STATE_TEXTURE2 = 16,            ///< Texture*, added as a glow in a second pass.
    RENDER_STATE_FLAG_17 = 17,             ///< No effect.
};

enum MatrixMode : long {
    MATRIX_MODELVIEW = 1,
    MATRIX_PROJECTION = 2,
    MATRIX_TEXTURE = 3,
};

} // namespace KTRender3D
