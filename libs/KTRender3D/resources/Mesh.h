#pragma once

#include "KTCore/string/StringTokenizer.h"
#include "KTRender3D/resources/IndexBuffer.h"
#include "KTRender3D/resources/Shader.h"
#include "KTRender3D/resources/VertexBuffer.h"

#include <vector>

namespace KTRender3D {

/// A static model of triangles, read from Wavefront OBJ text or from the binary form that it writes.
/// A file that is cut short, empty or names a vertex it lacks does not load.
class Mesh : public KTCore::Asset {
public:
    static constexpr const char* kAssetKind = "Render3DMesh";
    static constexpr int kCornersPerTriangle = 3;
    enum LoadMode { LoadOBJ = 0, LoadBinary = 1 };

    struct Surface {
        KTCore::ObjectRef<Shader> material;
        KTCore::ObjectRef<VertexBuffer> vertices;
        KTCore::ObjectRef<IndexBuffer> indices;
    };

    /// With one reference for the caller, or null.
    static Mesh* create(KTCore::AssetManager* assets, const char* name);

    bool load(KTCore::Stream* stream, int mode) override;
    /// Takes "v", "vt", "vn" and the first three corners of each "f", which must have the form position/texture/normal.
    int parseOBJ(KTCore::StringTokenizer& tokens);
    bool isSerializable() const { return true; }
    int serializeTo(KTCore::Stream* stream) const override;
    int serializeFrom(KTCore::Stream* stream) override;

    int getSurfaceCount() const { return static_cast<int>(m_surfaces.size()); }
    const Surface& getSurface(int index) const { return m_surfaces[index]; }
    const KTCore::Bounds3f& getBounds() const { return m_bounds; }

private:
    int postLoad(std::vector<Surface> surfaces);

    std::vector<Surface> m_surfaces;
    KTCore::Bounds3f m_bounds;
};

} // namespace KTRender3D
