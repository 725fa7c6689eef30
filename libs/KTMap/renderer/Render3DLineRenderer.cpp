#include "KTMap/renderer/Render3DLineRenderer.h"

#include <algorithm>

namespace KTNav {
namespace {

using KTCore::Vector2f;

/// When more faces wait, the oldest are drawn; the newest stay for later joins.
constexpr size_t kMostPendingFaces = 98;
constexpr size_t kFacesPerFlush = 90;

constexpr int kIndicesPerTriangle = 3;
constexpr int kVerticesPerFace = 2;
constexpr int kIndicesPerFace = 2 * kIndicesPerTriangle;
/// What a batch may need beyond its faces, for its start, the arrow head and closing the border.
constexpr int kExtraVertices = 5;
constexpr int kExtraIndices = 18;
constexpr int kExtraBorderIndices = 7;

bool turnsAwayFrom(const Ribbon::Face& first, const Ribbon::Face& face) {
    return (!face.edges[0].isCollapsed && face.edges[0].dir * first.edges[0].dir <= 0) ||
           (!face.edges[1].isCollapsed && face.edges[1].dir * first.edges[1].dir < 0);
}

} // namespace

void Render3DLineRenderer::setBorder(float width, KTCore::Color color) {
    m_borderWidth = width;
    m_borderColor = color;
}

void Render3DLineRenderer::setArrowScale(float widthScale, float lengthScale) {
    m_arrowWidthScale = widthScale;
    m_arrowLengthScale = lengthScale;
}

void Render3DLineRenderer::begin() {
    m_bounds.reset();
    m_lastPoint.reset();
    m_ribbon.reset(m_halfWidth, m_offset);
    m_commands->bindTexture(nullptr);
}

void Render3DLineRenderer::point(const Vector2f& point, float minimumDistance) {
    if (!m_lastPoint) {
        m_lastPoint = point;
        return;
    }
    const Vector2f step = point - *m_lastPoint;
    if (step.isZero() || step.lengthSquared() < minimumDistance * minimumDistance) {
        return;
    }
    const Vector2f direction = step.normalized();
    if (m_ribbon.faces().empty() || direction * m_lastDirection >= OPPOSITE_DOT) {
        m_ribbon.addSegment(*m_lastPoint, point);
    } else if (m_offset != 0) {
        m_ribbon.addHalfTurn(*m_lastPoint, point);
    } else {
        split(point);
        return;
    }
    m_lastPoint = point;
    m_lastDirection = direction;
    if (m_ribbon.faces().size() > kMostPendingFaces) {
        commit(kFacesPerFlush);
    }
}

/// Ends the ribbon at a reversal and starts another towards the point.
void Render3DLineRenderer::split(const Vector2f& point) {
    const Ribbon::Face last = m_ribbon.faces().back();
    commit(m_ribbon.faces().size());
    this->point(point, kPointSpacing);
    if (!m_ribbon.faces().empty()) {
        m_ribbon.startCrosswise(last);
    }
}

void Render3DLineRenderer::end() {
    if (!m_ribbon.faces().empty()) {
        m_ribbon.capEnd(*m_lastPoint, m_lastDirection);
        commit(m_ribbon.faces().size());
    }
}

void Render3DLineRenderer::commit(size_t faceCount) {
    for (Faces faces = m_ribbon.faces().first(faceCount); !faces.empty();) {
        const Faces batch = faces.first(batchLength(faces));
        if (hasRoomFor(batch)) {
            drawBatch(batch);
        }
        faces = faces.subspan(batch.size());
    }
    m_ribbon.dropOldest(faceCount);
}

/// A bordered line is drawn a quarter turn at a time, so that a later part covers an earlier part's border.
size_t Render3DLineRenderer::batchLength(Faces faces) const {
    if (!hasBorder()) {
        return faces.size();
    }
    const auto turned = std::find_if(faces.begin() + 1, faces.end(),
                                     [&](const Ribbon::Face& face) { return turnsAwayFrom(faces.front(), face); });
    return static_cast<size_t>(turned - faces.begin());
}

bool Render3DLineRenderer::hasRoomFor(Faces batch) const {
    const int count = static_cast<int>(batch.size());
    const int borderIndices = hasBorder() ? kVerticesPerFace * count + kExtraBorderIndices : 0;
    return m_vertices->canAdd(kVerticesPerFace * count + kExtraVertices) &&
           m_indices->canAdd(kIndicesPerFace * count + kExtraIndices + borderIndices);
}

void Render3DLineRenderer::drawBatch(Faces batch) {
    const int firstIndex = m_indices->getCount();
    Outline outline{{{addVertex(batch.front().edges[0].start)}, {addVertex(batch.front().edges[1].start)}}};
    for (const Ribbon::Face& face : batch) {
        addFace(face, outline);
    }
    if (batch.back().hasEndCap) {
        if (m_hasArrow) {
            addArrowHead(batch.back(), outline);
        }
        outline[1].push_back(outline[0].back());
    }
    if (batch.front().hasStartCap) {
        outline[0].insert(outline[0].begin(), outline[1].front());
    }

    m_commands->pushColor(m_color);
    m_commands->drawPrimatives(KTRender3D::PRIMATIVE_TRIANGLE_LIST, m_vertices, m_indices, firstIndex,
                               (m_indices->getCount() - firstIndex) / kIndicesPerTriangle, 0);
    m_commands->popColor();
    if (hasBorder()) {
        drawBorder(outline);
    }
}

void Render3DLineRenderer::addFace(const Ribbon::Face& face, Outline& outline) {
    for (int side = 0; side < Ribbon::kSideCount; ++side) {
        if (!face.edges[side].isCollapsed) {
            const int vertex = addVertex(face.edges[side].end);
            addTriangle(vertex, outline[0].back(), outline[1].back());
            outline[side].push_back(vertex);
        }
    }
}

void Render3DLineRenderer::addArrowHead(const Ribbon::Face& face, Outline& outline) {
    const auto& [first, second] = face.edges;
    const float overhang = 2 * m_halfWidth * m_arrowWidthScale;
    const float length = 2 * m_halfWidth * m_arrowLengthScale;
    const int firstWing = addVertex(first.end + first.normal * overhang);
    const int tip = addVertex((first.end + second.end) / 2 + first.dir * length);
    const int secondWing = addVertex(second.end + second.normal * overhang);
    addTriangle(firstWing, outline[0].back(), tip);
    addTriangle(tip, outline[0].back(), outline[1].back());
    addTriangle(secondWing, outline[1].back(), tip);
    outline[1].insert(outline[1].end(), {secondWing, tip, firstWing});
}

void Render3DLineRenderer::drawBorder(const Outline& outline) {
    const std::array firstIndices{m_indices->getCount(), m_indices->getCount() + static_cast<int>(outline[0].size())};
    addIndices(outline[0]);
    addIndices(outline[1]);

    const auto drawPass = [&](float width, KTCore::Color color) {
        m_commands->setRenderState(KTRender3D::RENDER_STATE_LINE_WIDTH, KTX_FTOX(width));
        m_commands->pushColor(color);
        for (int side = 0; side < Ribbon::kSideCount; ++side) {
            if (const int lineCount = static_cast<int>(outline[side].size()) - 1; lineCount > 0) {
                m_commands->drawPrimatives(KTRender3D::PRIMATIVE_LINE_STRIP, m_vertices, m_indices, firstIndices[side],
                                           lineCount, 0);
            }
        }
        m_commands->popColor();
    };
    drawPass(m_borderWidth + SMOOTH_OFFSET, m_borderColor.modulateAlpha(KTX_FTOX(SMOOTH_MODULATE)));
    drawPass(m_borderWidth, m_borderColor);
}

int Render3DLineRenderer::addVertex(const Vector2f& point) {
    const KTCore::Vector3f position(point.x, point.y, m_z);
    if (!m_bounds) {
        m_bounds.emplace(position);
    }
    m_bounds->booleanAdd(position);
    return m_vertices->add(position);
}

void Render3DLineRenderer::addIndices(std::span<const int> indices) {
    for (const int index : indices) {
        m_indices->add(static_cast<unsigned>(index));
    }
}

} // namespace KTNav
