#include "DrawnTile.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace Testing {

using namespace KTNav::RMD;

void expectSoundJunctions(const Tile& tile) {
    ASSERT_TRUE(tile.getData().isConsistent());
    std::map<int, std::multiset<int>> expected;
    for (const Feature& feature : tile.getData().features) {
        for (const int end : std::set{tile.getHeadConnectorId(&feature), tile.getTailConnectorId(&feature)}) {
            expected[end].insert(tile.getFeatureId(&feature));
        }
        for (int index = 1; index + 1 < feature.segmentCount; ++index) {
            EXPECT_EQ(tile.getPoint(tile.getSegment(&feature, index)->pointId)->connectorId, kNoConnector);
        }
    }
    for (const StitchEdge edge : kStitchEdges) {
        for (int index = 0; index < tile.getStitchCount(edge); ++index) {
            const Stitch& stitch = *tile.getStitch(edge, index);
            EXPECT_TRUE(expected[stitch.connectorId].contains(stitch.featureId));
            expected[stitch.connectorId].insert(makeStitchId(edge, index));
        }
    }
    for (const Connector& connector : tile.getData().connectors) {
        EXPECT_EQ(std::multiset<int>(connector.connections.begin(), connector.connections.end()),
                  expected[connector.id]);
    }
}

} // namespace Testing
