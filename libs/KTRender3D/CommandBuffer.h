#pragma once

#include "KTRender3D/Command.h"
#include "KTRender3D/Fingerprint.h"

#include <vector>

namespace KTRender3D {

class Mesh;
class Shader;

/// Records a frame's drawing, leaving out settings that are already in force, and replays it on a driver as often as
/// asked. Only the replay touches OpenGL. Use on the main thread.
class CommandBuffer : public KTCore::Object {
public:
    /// With one reference for the caller.
    static CommandBuffer* create();

    /// Both empty the buffer and start with white and no texture. The colour stack stays.
    void clear();
    void beginFrame();
    void endFrame();

    /// Draws take the colour on top of the stack, or white.
    void pushColor(KTCore::Color color);
    void popColor();
    KTCore::Color getColor() const;
    /// Fills the surface.
    void clear(KTCore::Color color);
    /// Has the replay hand what came before to the driver at once, which then draws it while the rest is replayed.
    void flush();

    /// Null draws without textures.
    void bindShader(Shader* material);
    void bindTexture(Texture* texture);

    void setRenderState(ktRenderState state, long value);
    void setRenderState(ktRenderState state, Texture* texture);
    void setRenderState(ktRenderState state, ktFixed value);
    void matrixSet(const KTCore::Matrix4f& matrix);
    void matrixIdentity();
    void matrixPush();
    void matrixPop();
    /// A projection in pixels whose y axis points down.
    void setOrthographic(int x, int y, int width, int height, ktFixed near, ktFixed far);

    /// `first` counts indices, or vertices when there is no index buffer; `flags` combines DrawFlag bits.
    void drawPrimatives(PrimativeType type, VertexBuffer* vertices, IndexBuffer* indices, int first, int count,
                        unsigned flags);
    /// A null material means each surface's own. Returns the number of surfaces.
    int drawMesh(Mesh* mesh, Shader* material, unsigned flags);

    /// `force` records the setting even when it is in force.
    void add(KTCore::Color color, bool force);
    void add(Shader* material, int parameter, bool force);
    void add(Texture* texture, bool force);
    void add(const Command::Record& command) { m_commands.push_back(command); }

    int getCount() const { return static_cast<int>(m_commands.size()); }
    /// Of the commands and of the pixels of the textures they name, as recorded; the contents of vertex and index
    /// buffers are not in it.
    std::uint64_t fingerprint() const;
    void execute(OpenGLDriver& driver) const;

private:
    /// What the replay will have set.
    struct State {
        KTCore::Color color = KTCore::ColorWhite;
        Shader* material = nullptr;
        Texture* texture = nullptr;
        int parameter = 0;
        bool areTexturesKnown = false; ///< Not after one was set as a plain render state.
    };

    CommandBuffer() = default;
    void recordDefaults();

    State m_state;
    std::vector<Command::Record> m_commands;
    std::vector<KTCore::Color> m_colorStack;
    /// Of the textures named so far, and of what they held then.
    Fingerprint m_textures;
};

} // namespace KTRender3D
