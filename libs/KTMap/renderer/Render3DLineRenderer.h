#pragma once

#include "KTCore/math/Bounds.h"
#include "KTCore/math/Color.h"
#include "KTCore/object/ObjectRef.h"
#include "KTMap/renderer/Ribbon.h"
#include "KTRender3D/CommandBuffer.h"
#include "KTRender3D/resources/IndexBuffer.h"
#include "KTRender3D/resources/VertexBuffer.h"

#include <optional>

namespace KTNav {

/// A border is first drawn this much wider, with its alpha scaled by SMOOTH_MODULATE, which softens its edge.
inline constexpr float SMOOTH_OFFSET = 0.9f;
inline constexpr float SMOOTH_MODULATE = 0.6f;

/// Draws a polyline as a ribbon of triangles, with a border and an arrow head if wanted. Set the buffers and the
/// style, then call begin(), point() for each point, and end(). What the buffers have no room for is left out.
class Render3DLineRenderer {
public:
    /// The usual least distance between two points.
    static constexpr float kPointSpacing = 5.0f;

    void setVertexBuffer(KTRender3D::VertexBuffer* vertices) { m_vertices = vertices; }
    void setIndexBuffer(KTRender3D::IndexBuffer* indices) { m_indices = indices; }
    void setCommandBuffer(KTRender3D::CommandBuffer* commands) { m_commands = commands; }

    void setWidth(float width) { m_halfWidth = width / 2; }
    void setColor(KTCore::Color color) { m_color = color; }
    /// The width is in screen pixels; 0 is no border.
    void setBorder(float width, KTCore::Color color);
    void setArrow(bool hasArrow) { m_hasArrow = hasArrow; }
    /// How far the head stands out on each side, and how long it is, in line widths.
    void setArrowScale(float widthScale, float lengthScale);
    /// Shifts the ribbon sideways, towards (y, -x) of its direction.
    void setOffset(float offset) { m_offset = offset; }
    void setZ(float z) { m_z = z; }

    void begin();
    /// Ignores a point that is closer than the minimum to the last one taken.
    void point(const KTCore::Vector2f& point, float minimumDistance);
    void end();

    /// Of the vertices written since begin(); all zero when there are none.
    KTCore::Bounds3f getBounds() const { return m_bounds.value_or(KTCore::Bounds3f()); }

private:
    using Faces = std::span<const Ribbon::Face>;
    /// The vertices along each side of a batch.
    using Outline = std::array<std::vector<int>, Ribbon::kSideCount>;

    void split(const KTCore::Vector2f& point);
    void commit(size_t faceCount);
    size_t batchLength(Faces faces) const;
    bool hasRoomFor(Faces batch) const;
    void drawBatch(Faces batch);
    void addFace(const Ribbon::Face& face, Outline& outline);
    void addArrowHead(const Ribbon::Face& face, Outline& outline);
    void drawBorder(const Outline& outline);
    int addVertex(const KTCore::Vector2f& point);
    void addIndices(std::span<const int> indices);
    void addTriangle(int first, int second, int third) { addIndices(std::array{first, second, third}); }
    bool hasBorder() const { return m_borderWidth != 0; }

    KTCore::ObjectRef<KTRender3D::VertexBuffer> m_vertices;
    KTCore::ObjectRef<KTRender3D::IndexBuffer> m_indices;
    KTCore::ObjectRef<KTRender3D::CommandBuffer> m_commands;

    float m_halfWidth = 1;
    float m_offset = 0;
    float m_z = 0;
    KTCore::Color m_color;
    float m_borderWidth = 0;
    KTCore::Color m_borderColor = KTCore::ColorBlack;
    bool m_hasArrow = false;
    float m_arrowWidthScale = 1;
    float m_arrowLengthScale = 1;

    Ribbon m_ribbon;
    std::optional<KTCore::Vector2f> m_lastPoint;
    KTCore::Vector2f m_lastDirection;
    std::optional<KTCore::Bounds3f> m_bounds;
};

} // namespace KTNav
