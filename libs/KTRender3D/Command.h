#pragma once

#include "KTRender3D/opengl/OpenGLDriver.h"

#include <variant>

namespace KTRender3D {

class CommandBuffer;

/// What a command buffer records. Pointers are not references: what they name must live until the replay.
namespace Command {

// clang-format off
struct None {};
struct SetColor { KTCore::Color color; };
struct Clear { KTCore::Color color; };
struct BeginFrame {};
struct EndFrame {};
struct Flush {};
using DrawPrimatives = OpenGLDriver::Draw;
/// In window pixels from the top left; right and bottom are cut to the window.
struct SetScissor { int left, right, top, bottom; };
struct ClearScissor {};
struct MatrixPush {};
struct MatrixPop {};
template <class Matrix> struct MatrixSet { Matrix matrix; };
template <class Matrix> struct MatrixMultiply { Matrix matrix; };
struct SetRenderState { ktRenderState state; long value; };
/// For the states that take a vector.
struct SetRenderStateValue { ktRenderState state; KTCore::Vector3x value; };
struct SetFrustum { ktFixed left, right, bottom, top, near, far; };
struct SetOrthographic { int x, y, width, height; ktFixed near, far; };
/// A buffer must not contain itself.
struct ExecuteBuffer { const CommandBuffer* buffer; };
// clang-format on

using Record = std::variant<None, SetColor, Clear, BeginFrame, EndFrame, DrawPrimatives, SetScissor, ClearScissor,
                            MatrixPush, MatrixPop, MatrixSet<KTCore::Matrix4x>, MatrixMultiply<KTCore::Matrix4x>,
                            MatrixSet<KTCore::Matrix4f>, MatrixMultiply<KTCore::Matrix4f>, SetRenderState,
                            SetRenderStateValue, SetFrustum, SetOrthographic, ExecuteBuffer, Flush>;

} // namespace Command
} // namespace KTRender3D
