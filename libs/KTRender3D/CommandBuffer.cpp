#include "KTRender3D/CommandBuffer.h"

#include "KTRender3D/resources/Mesh.h"
#include "KTRender3D/resources/Texture.h"

#include <algorithm>

namespace KTRender3D {
namespace {

using namespace Command;
using KTCore::Color;

struct Replay {
    OpenGLDriver& driver;

    void operator()(None) const {}
    void operator()(SetColor command) const { driver.setDrawColor(command.color); }
    void operator()(Clear command) const { driver.clear(command.color); }
    void operator()(EndFrame) const { driver.endFrame(); }
    void operator()(Flush) const { driver.flush(); }
    void operator()(const DrawPrimatives& draw) const { driver.drawPrimatives(draw); }
    void operator()(ClearScissor) const { driver.clearScissorRect(); }
    void operator()(MatrixPush) const { driver.matrixPush(); }
    void operator()(MatrixPop) const { driver.matrixPop(); }
    void operator()(SetRenderState command) const { driver.setRenderState(command.state, command.value); }
    void operator()(ExecuteBuffer command) const { command.buffer->execute(driver); }

    void operator()(BeginFrame) const {
        driver.beginFrame();
        driver.matrixReset();
    }

    void operator()(const SetScissor& box) const {
        const KTCore::Vector2i window = driver.getWindowSize();
        driver.setScissorRect(box.left, box.top, std::min(box.right, window.x), std::min(box.bottom, window.y));
    }

    template <class Matrix>
    void operator()(const MatrixSet<Matrix>& command) const {
        driver.matrixSet(command.matrix);
    }

    template <class Matrix>
    void operator()(const MatrixMultiply<Matrix>& command) const {
        driver.matrixMultiply(command.matrix);
    }

    void operator()(const SetRenderStateValue& command) const {
        driver.setRenderState(command.state, reinterpret_cast<long>(&command.value));
    }

    void operator()(const SetFrustum& planes) const {
        driver.setFrustum(planes.left, planes.right, planes.bottom, planes.top, planes.near, planes.far);
    }

    void operator()(const SetOrthographic& box) const {
        driver.setOrthographic(box.x, box.y, box.width, box.height, box.near, box.far);
    }
};

/// Field by field where a command has padding, whose bytes mean nothing.
struct Digest {
    Fingerprint& print;

    template <class Kind>
    void operator()(const Kind& command) const {
        if constexpr (!std::is_empty_v<Kind>) {
            print.addValue(command);
        }
    }
    void operator()(const SetRenderState& command) const {
        print.addValue(command.state);
        print.addValue(command.value);
    }
    void operator()(const DrawPrimatives& draw) const {
        print.addValue(draw.type);
        print.addValue(draw.vertices);
        print.addValue(draw.indices);
        print.addValue(draw.first);
        print.addValue(draw.count);
        print.addValue(draw.flags);
    }
    void operator()(const ExecuteBuffer& command) const { print.addValue(command.buffer->fingerprint()); }
};

} // namespace

CommandBuffer* CommandBuffer::create() {
    auto* buffer = new CommandBuffer();
    buffer->clear();
    return buffer;
}

void CommandBuffer::clear() {
    m_commands.clear();
    m_textures = {};
    recordDefaults();
}

void CommandBuffer::beginFrame() {
    m_commands.assign({BeginFrame{}});
    m_textures = {};
    recordDefaults();
}

void CommandBuffer::recordDefaults() {
    add(KTCore::ColorWhite, true);
    add(nullptr, 0, true);
}

void CommandBuffer::endFrame() {
    add(EndFrame{});
}

void CommandBuffer::pushColor(Color color) {
    m_colorStack.push_back(color);
}

void CommandBuffer::popColor() {
    if (!m_colorStack.empty()) {
        m_colorStack.pop_back();
    }
}

Color CommandBuffer::getColor() const {
    return m_colorStack.empty() ? KTCore::ColorWhite : m_colorStack.back();
}

void CommandBuffer::clear(Color color) {
    add(Clear{color});
}

void CommandBuffer::flush() {
    add(Flush{});
}

void CommandBuffer::add(Color color, bool force) {
    if (force || color != m_state.color) {
        add(SetColor{color});
        m_state.color = color;
    }
}

void CommandBuffer::add(Shader* material, int parameter, bool force) {
    if (!force && m_state.areTexturesKnown && !m_state.texture && material == m_state.material &&
        parameter == m_state.parameter) {
        return;
    }
    setRenderState(RENDER_STATE_TEXTURE0, material ? material->baseTexture() : nullptr);
    setRenderState(RENDER_STATE_TEXTURE1, material ? material->secondTexture() : nullptr);
    setRenderState(RENDER_STATE_TEXTURE2, material ? material->glowTexture() : nullptr);
    m_state = {.color = m_state.color, .material = material, .parameter = parameter, .areTexturesKnown = true};
}

void CommandBuffer::add(Texture* texture, bool force) {
    if (!force && m_state.areTexturesKnown && !m_state.material && texture == m_state.texture) {
        return;
    }
    if (m_state.material) {
        setRenderState(RENDER_STATE_TEXTURE1, nullptr);
        setRenderState(RENDER_STATE_TEXTURE2, nullptr);
    }
    setRenderState(RENDER_STATE_TEXTURE0, texture);
    m_state = {.color = m_state.color, .texture = texture, .areTexturesKnown = true};
}

void CommandBuffer::bindShader(Shader* material) {
    add(material, 0, false);
}

void CommandBuffer::bindTexture(Texture* texture) {
    add(texture, false);
}

void CommandBuffer::setRenderState(ktRenderState state, long value) {
    add(SetRenderState{state, value});
}

void CommandBuffer::setRenderState(ktRenderState state, Texture* texture) {
    setRenderState(state, reinterpret_cast<long>(texture));
    m_textures.addValue(texture ? texture->contentSerial() : 0);
    m_state = {.color = m_state.color};
}

void CommandBuffer::setRenderState(ktRenderState state, ktFixed value) {
    setRenderState(state, long{KTX_XTOS(value)});
}

void CommandBuffer::matrixSet(const KTCore::Matrix4f& matrix) {
    add(MatrixSet<KTCore::Matrix4f>{matrix});
}

void CommandBuffer::matrixIdentity() {
    const KTCore::Matrix4f floats;
    KTCore::Matrix4x identity;
    std::transform(floats.elements.begin(), floats.elements.end(), identity.elements.begin(), KTX_FTOX);
    add(MatrixSet<KTCore::Matrix4x>{identity});
}

void CommandBuffer::matrixPush() {
    add(MatrixPush{});
}

void CommandBuffer::matrixPop() {
    add(MatrixPop{});
}

void CommandBuffer::setOrthographic(int x, int y, int width, int height, ktFixed near, ktFixed far) {
    add(SetOrthographic{x, y, width, height, near, far});
}

void CommandBuffer::drawPrimatives(PrimativeType type, VertexBuffer* vertices, IndexBuffer* indices, int first,
                                   int count, unsigned flags) {
    add(getColor(), false);
    add(DrawPrimatives{type, vertices, indices, first, count, flags});
}

int CommandBuffer::drawMesh(Mesh* mesh, Shader* material, unsigned flags) {
    for (int index = 0; index < mesh->getSurfaceCount(); ++index) {
        const Mesh::Surface& surface = mesh->getSurface(index);
        bindShader(material ? material : surface.material.get());
        drawPrimatives(PRIMATIVE_TRIANGLE_LIST, surface.vertices, surface.indices, 0,
                       surface.indices->getSize() / Mesh::kCornersPerTriangle, flags);
    }
    return mesh->getSurfaceCount();
}

std::uint64_t CommandBuffer::fingerprint() const {
    Fingerprint print;
    for (const Record& command : m_commands) {
        print.addValue(command.index());
        std::visit(Digest{print}, command);
    }
    print.addValue(m_textures.value());
    return print.value();
}

void CommandBuffer::execute(OpenGLDriver& driver) const {
    for (const Record& command : m_commands) {
        std::visit(Replay{driver}, command);
    }
}

} // namespace KTRender3D
