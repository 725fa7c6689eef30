#include "KTMap/renderer/Render3DLineRenderer.h"

#include <gtest/gtest.h>

#include <random>

namespace KTNav {
namespace {

using namespace KTRender3D;
using KTCore::adoptRef;
using KTCore::Vector2f;
using Points = std::vector<Vector2f>;

class Line : public testing::Test {
protected:
    Line() {
        useBuffers(1000, 3000);
        line.setCommandBuffer(adoptRef(CommandBuffer::create()));
        line.setWidth(10);
    }

    void useBuffers(int vertexCount, int indexCount) {
        vertices.consume(VertexBuffer::create(vertexCount, VertexBuffer::Position));
        indices.consume(IndexBuffer::create(indexCount));
        line.setVertexBuffer(vertices);
        line.setIndexBuffer(indices);
    }

    void draw(const Points& points) {
        vertices->clear();
        indices->clear();
        line.begin();
        for (const Vector2f& point : points) {
            line.point(point, 0);
        }
        line.end();
    }

    /// How many triangles of a line without border lie over a point.
    int layersAt(Vector2f point) const {
        int layers = 0;
        for (int first = 0; first < indices->getCount(); first += 3) {
            int sides = 0;
            for (int corner = 0; corner < 3; ++corner) {
                const Vector2f from = vertices->getXYZ(indices->get(first + corner));
                const Vector2f to = vertices->getXYZ(indices->get(first + (corner + 1) % 3));
                sides += (to - from).perpendicular() * (point - from) > 0 ? 1 : -1;
            }
            layers += std::abs(sides) == 3;
        }
        return layers;
    }

    Render3DLineRenderer line;
    KTCore::ObjectRef<VertexBuffer> vertices;
    KTCore::ObjectRef<IndexBuffer> indices;
};

TEST_F(Line, JoinsCoverTheirCornerOnce) {
    const struct {
        const char* name;
        float offset;
        Points points, covered, bare;
    } cases[] = {
        {"square ends", 0, {{0, 0}, {50, 0}}, {{1, 4}, {49, -4}}, {{-1, 0}, {51, 0}, {20, 6}}},
        {"gentle bend", 0, {{0, 0}, {50, 0}, {100, 20}}, {{50.5, -4}, {49.5, 4}}, {{51, -6}}},
        {"bevel right", 0, {{0, 0}, {50, 0}, {50, 50}}, {{47, 2.5}, {52, -1.5}}, {{54, -4}, {44, 6}}},
        {"bevel left", 0, {{0, 0}, {50, 0}, {50, -50}}, {{47, -2.5}, {52, 1.5}}, {{54, 4}, {44, -6}}},
        {"mitre", 2, {{0, 0}, {50, 0}, {50, 50}}, {{56, -6.5}, {48, 2.5}}, {{58, 0}, {46, 4}}},
        {"short inner edge", 0, {{0, 0}, {50, 0}, {53, 3}, {50, 50}}, {{46, 2}, {49, 8}}, {{44, 8}}},
        {"half turn", 12, {{0, 0}, {50, 0}, {0, 0}}, {{20, -10}, {61, 0.5}, {20, 11}}, {{20, 0}, {52, 0}, {68, 0}}},
        {"half turn, other side", -12, {{0, 0}, {50, 0}, {0, 0}}, {{61, 0.5}, {57, 8}}, {{39, 0}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        line.setOffset(test.offset);
        draw(test.points);
        for (const Vector2f& point : test.covered) {
            EXPECT_EQ(layersAt(point), 1) << point.x << ", " << point.y;
        }
        for (const Vector2f& point : test.bare) {
            EXPECT_EQ(layersAt(point), 0) << point.x << ", " << point.y;
        }
    }
}

TEST_F(Line, AReversalStartsANewRibbonAndOnlyTheLastGetsTheHead) {
    line.setArrow(true);
    line.setArrowScale(0.75f, 1.5f);
    draw({{0, 0}, {50, 0}, {20, 0}});

    EXPECT_EQ(layersAt({40, 1}), 2);
    EXPECT_EQ(layersAt({19, 10}), 1);
    EXPECT_EQ(line.getBounds(), KTCore::Bounds3f({0, -12.5, 0}, {50, 12.5, 0}));
}

TEST_F(Line, ALongLineHasNoGapBetweenItsBatches) {
    Points stairs;
    for (int step = 0; step < 150; ++step) {
        stairs.emplace_back(20 * ((step + 1) / 2), 20 * (step / 2));
    }
    draw(stairs);
    for (size_t index = 1; index + 1 < stairs.size(); ++index) {
        EXPECT_EQ(layersAt(stairs[index] + Vector2f(0.3f, 0.1f)), 1) << index;
    }
}

TEST_F(Line, AnyScribbleEndsAndNamesOnlySoundVerticesHoweverFullTheBuffers) {
    std::mt19937 chance(1);
    const auto below = [&chance](int limit) { return static_cast<int>(chance() % limit); };
    line.setArrow(true);
    for (int round = 0; round < 2000; ++round) {
        useBuffers(below(200), below(900));
        line.setWidth(float(below(3) * 6));
        line.setOffset(float(below(3) - 1) * 6);
        line.setBorder(float(below(2)), KTCore::ColorBlack);
        Points points(below(130));
        for (Vector2f& point : points) {
            point = {float(below(4) * 6), float(below(4) * 6)};
        }
        draw(points);
        for (int position = 0; position < indices->getCount(); ++position) {
            ASSERT_LT(int(indices->get(position)), vertices->getCount()) << round;
            ASSERT_TRUE(std::isfinite(vertices->getXYZ(indices->get(position)).lengthSquared())) << round;
        }
    }
}

} // namespace
} // namespace KTNav
