#pragma once

#include "KTCore/math/Bounds.h"
#include "KTRender3D/resources/GeometryBuffer.h"

#include <array>
#include <vector>

namespace KTRender3D {

/// Vertices in separate streams, zero at first. An accessor needs its stream and an index below the capacity, and
/// leaves the count alone.
class VertexBuffer : public GeometryBuffer {
public:
    enum Format : unsigned {
        Position = 1,
        TextureCoordinate = 2,
        Normal = 4,
        Colour = 8,
    };

    /// With one reference for the caller. `format` combines Format bits.
    static VertexBuffer* create(int capacity, unsigned format);

    unsigned getFormat() const { return m_format; }

    /// Return the index written, or kFull.
    int add(const KTCore::Vector3f& position);
    int add(const KTCore::Vector3f& position, const KTCore::Vector2f& uv);

    void set(int index, const KTCore::Vector3f& position, const KTCore::Vector2f& uv);
    void setXYZ(int index, const KTCore::Vector3f& position) { m_positions[index] = position; }
    void setUV(int index, const KTCore::Vector2f& uv) { m_textureCoordinates[index] = uv; }
    void setNormal(int index, const KTCore::Vector3f& normal) { m_normals[index] = normal; }
    const KTCore::Vector3f& getXYZ(int index) const { return m_positions[index]; }
    const KTCore::Vector2f& getUV(int index) const { return m_textureCoordinates[index]; }
    const KTCore::Vector3f& getNormal(int index) const { return m_normals[index]; }

    /// Of the positions written; the zero box when there are none.
    KTCore::Bounds3f bounds() const;

    const KTCore::Vector3f* positions() const { return m_positions.data(); }
    const KTCore::Vector2f* textureCoordinates() const { return m_textureCoordinates.data(); }
    const KTCore::Vector3f* normals() const { return m_normals.data(); }
    const std::array<float, 4>* colours() const { return m_colours.data(); }

private:
    VertexBuffer(int capacity, unsigned format);

    unsigned m_format;
    std::vector<KTCore::Vector3f> m_positions;
    std::vector<KTCore::Vector2f> m_textureCoordinates;
    std::vector<KTCore::Vector3f> m_normals;
    std::vector<std::array<float, 4>> m_colours;
};

} // namespace KTRender3D
