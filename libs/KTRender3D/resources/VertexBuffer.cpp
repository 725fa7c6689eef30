#include "KTRender3D/resources/VertexBuffer.h"

namespace KTRender3D {

using KTCore::Vector2f;
using KTCore::Vector3f;

VertexBuffer* VertexBuffer::create(int capacity, unsigned format) {
    return new VertexBuffer(capacity, format);
}

VertexBuffer::VertexBuffer(int capacity, unsigned format)
    : GeometryBuffer(capacity), m_format(format), m_positions(format & Position ? getSize() : 0),
      m_textureCoordinates(format & TextureCoordinate ? getSize() : 0), m_normals(format & Normal ? getSize() : 0),
      m_colours(format & Colour ? getSize() : 0) {}

int VertexBuffer::add(const Vector3f& position) {
    const int index = append();
    if (index != kFull) {
        setXYZ(index, position);
    }
    return index;
}

int VertexBuffer::add(const Vector3f& position, const Vector2f& uv) {
    const int index = add(position);
    if (index != kFull) {
        setUV(index, uv);
    }
    return index;
}

void VertexBuffer::set(int index, const Vector3f& position, const Vector2f& uv) {
    setXYZ(index, position);
    setUV(index, uv);
}

KTCore::Bounds3f VertexBuffer::bounds() const {
    if (getCount() <= 0 || m_positions.empty()) {
        return {};
    }
    KTCore::Bounds3f box(getXYZ(0));
    for (int index = 1; index < getCount(); ++index) {
        box.booleanAdd(getXYZ(index));
    }
    return box;
}

} // namespace KTRender3D
