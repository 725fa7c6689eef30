#include "KTRender3D/resources/Mesh.h"

#include "KTCore/Errors.h"

#include <limits>
#include <map>
#include <optional>

namespace KTRender3D {
namespace {

using KTCore::adoptRef;
using KTCore::Stream;
using KTCore::StringTokenizer;
using KTCore::Vector2f;
using KTCore::Vector3f;

/// Of a surface's vertices and of its indices: the binary form counts them in 16 signed bits.
constexpr size_t kMaxCount = std::numeric_limits<short>::max();

struct FaceVertex {
    Vector3f position;
    Vector2f uv;
    Vector3f normal;

    /// In the order of the binary form.
    std::array<float*, 8> fields() {
        return {&position.x, &position.y, &position.z, &uv.x, &uv.y, &normal.x, &normal.y, &normal.z};
    }
};

struct Geometry {
    std::vector<FaceVertex> vertices;
    std::vector<int> indices;

    bool isValid() const {
        return !indices.empty() && indices.size() <= kMaxCount && vertices.size() <= kMaxCount &&
               std::all_of(indices.begin(), indices.end(), [&](int index) { return size_t(index) < vertices.size(); });
    }
};

Mesh::Surface makeSurface(KTCore::AssetManager* assets, const char* material, const Geometry& geometry) {
    constexpr unsigned kFormat = VertexBuffer::Position | VertexBuffer::TextureCoordinate | VertexBuffer::Normal;
    Mesh::Surface surface{adoptRef(Shader::create(assets, material)),
                          adoptRef(VertexBuffer::create(int(geometry.vertices.size()), kFormat)),
                          adoptRef(IndexBuffer::create(int(geometry.indices.size())))};
    for (const FaceVertex& vertex : geometry.vertices) {
        surface.vertices->setNormal(surface.vertices->add(vertex.position, vertex.uv), vertex.normal);
    }
    for (const int index : geometry.indices) {
        surface.indices->add(index);
    }
    return surface;
}

/// OBJ's z, v and winding all run against ours.
class OBJReader {
public:
    explicit OBJReader(StringTokenizer& tokens) : m_tokens(tokens) {}

    std::optional<Geometry> read() {
        for (KTCore::String word; m_tokens.readToken(word);) {
            if (word.icmp("v") == 0) {
                m_positions.push_back(readVector());
            } else if (word.icmp("vt") == 0) {
                m_uvs.push_back({m_tokens.readFloat(), 1 - m_tokens.readFloat()});
            } else if (word.icmp("vn") == 0) {
                m_normals.push_back(readVector());
            } else if (word.icmp("f") == 0 && !readFace()) {
                return std::nullopt;
            }
        }
        return std::move(m_geometry);
    }

private:
    Vector3f readVector() { return {m_tokens.readFloat(), m_tokens.readFloat(), -m_tokens.readFloat()}; }

    /// Counted from 0; beyond every list when the file's number is not positive.
    size_t readIndex() { return size_t(m_tokens.readInt32()) - 1; }
    size_t readIndexAfterSlash() { return m_tokens.expectToken('/') ? readIndex() : SIZE_MAX; }

    bool readFace() {
        for (int corner = 0; corner < Mesh::kCornersPerTriangle; ++corner) {
            const size_t position = readIndex();
            const size_t uv = readIndexAfterSlash();
            const size_t normal = readIndexAfterSlash();
            if (position >= m_positions.size() || uv >= m_uvs.size() || normal >= m_normals.size()) {
                return false;
            }
            const auto [entry, isNew] = m_vertexNumbers.try_emplace({position, uv}, int(m_geometry.vertices.size()));
            if (isNew) {
                m_geometry.vertices.push_back({m_positions[position], m_uvs[uv], m_normals[normal]});
            }
            m_geometry.indices.push_back(entry->second);
        }
        std::reverse(m_geometry.indices.end() - Mesh::kCornersPerTriangle, m_geometry.indices.end());
        return true;
    }

    StringTokenizer& m_tokens;
    std::vector<Vector3f> m_positions;
    std::vector<Vector2f> m_uvs;
    std::vector<Vector3f> m_normals;
    std::map<std::pair<size_t, size_t>, int> m_vertexNumbers;
    Geometry m_geometry;
};

/// The binary form stores vertices and indices last first.
std::optional<Geometry> readGeometry(Stream& stream) {
    Geometry geometry;
    short count = 0;
    if (!stream.readInt16(count) || count < 0) {
        return std::nullopt;
    }
    geometry.vertices.resize(count);
    while (count-- > 0) {
        for (float* field : geometry.vertices[count].fields()) {
            if (!stream.readFloat(*field)) {
                return std::nullopt;
            }
        }
    }
    if (!stream.readInt16(count) || count < 0) {
        return std::nullopt;
    }
    geometry.indices.resize(count);
    for (short index = 0; count-- > 0;) {
        if (!stream.readInt16(index)) {
            return std::nullopt;
        }
        geometry.indices[count] = index;
    }
    return geometry;
}

bool writeSurface(Stream& stream, const Mesh::Surface& surface) {
    const VertexBuffer& vertices = *surface.vertices;
    bool isWritten = stream.writeString(surface.material ? surface.material->name() : "") &&
                     stream.writeInt16(short(vertices.getCount()));
    for (int index = vertices.getCount() - 1; index >= 0; --index) {
        FaceVertex vertex{vertices.getXYZ(index), vertices.getUV(index), vertices.getNormal(index)};
        for (const float* field : vertex.fields()) {
            isWritten = isWritten && stream.writeFloat(*field);
        }
    }
    isWritten = isWritten && stream.writeInt16(short(surface.indices->getSize()));
    for (int position = surface.indices->getSize() - 1; position >= 0; --position) {
        isWritten = isWritten && stream.writeInt16(short(surface.indices->get(position)));
    }
    return isWritten;
}

} // namespace

Mesh* Mesh::create(KTCore::AssetManager* assets, const char* name) {
    return assets->load<Mesh>(kAssetKind, name).detach();
}

bool Mesh::load(Stream* stream, int mode) {
    if (mode == LoadOBJ) {
        StringTokenizer tokens(stream, "/",
                               StringTokenizer::kQuotedStrings | StringTokenizer::kReturnDelimiters |
                                   StringTokenizer::kSkipWhitespace);
        return parseOBJ(tokens) == KTCore::ERROR_NONE;
    }
    return mode == LoadBinary && serializeFrom(stream) == KTCore::ERROR_NONE;
}

int Mesh::parseOBJ(StringTokenizer& tokens) {
    const std::optional<Geometry> geometry = OBJReader(tokens).read();
    if (!geometry || !geometry->isValid()) {
        return KTCore::ERROR_FAILED;
    }
    return postLoad({makeSurface(assets(), "white", *geometry)});
}

int Mesh::serializeTo(Stream* stream) const {
    bool isWritten = stream->writeByte(static_cast<unsigned char>(m_surfaces.size()));
    for (const Surface& surface : m_surfaces) {
        isWritten = isWritten && writeSurface(*stream, surface);
    }
    return isWritten ? KTCore::ERROR_NONE : KTCore::ERROR_FAILED;
}

int Mesh::serializeFrom(Stream* stream) {
    std::vector<Surface> surfaces(stream->readByte());
    for (Surface& surface : surfaces) {
        KTCore::String material;
        const std::optional<Geometry> geometry = stream->readString(material) ? readGeometry(*stream) : std::nullopt;
        if (!geometry || !geometry->isValid()) {
            return KTCore::ERROR_FAILED;
        }
        surface = makeSurface(assets(), material.c_str(), *geometry);
    }
    return postLoad(std::move(surfaces));
}

int Mesh::postLoad(std::vector<Surface> surfaces) {
    if (surfaces.empty()) {
        return KTCore::ERROR_FAILED;
    }
    m_surfaces = std::move(surfaces);
    m_bounds = m_surfaces.front().vertices->bounds();
    for (const Surface& surface : m_surfaces) {
        m_bounds.booleanAdd(surface.vertices->bounds());
    }
    return KTCore::ERROR_NONE;
}

} // namespace KTRender3D
