#pragma once

#include "server/base/Geo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Services {

/// Finds things by where they are. It answers with positions in the list it was made from, on any thread.
class BoxIndex {
public:
    /// Empty boxes are never found.
    explicit BoxIndex(const std::vector<Box>& boxes = {});

    template <typename Item, typename BoxOf>
    static BoxIndex of(const std::vector<Item>& items, BoxOf boxOf) {
        std::vector<Box> boxes;
        boxes.reserve(items.size());
        for (const Item& item : items) {
            boxes.push_back(boxOf(item));
        }
        return BoxIndex(boxes);
    }

    /// In ascending order. The box may reach past the date line, as one around a point near it does.
    std::vector<uint32_t> touching(const Box& box) const;
    std::optional<uint32_t> nearest(LatLon point) const;

private:
    struct Tree;
    std::shared_ptr<const Tree> m_tree;
};

} // namespace Services
