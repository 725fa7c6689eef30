#pragma once

#include "server/map/Map.h"
#include "server/tiles/Label.h"

#include <functional>
#include <vector>

namespace Services {

/// The labels of a whole map at one scale. They are placed all at once, so that none collide and neighbouring tiles
/// agree on those that cross their edge.
class LabelLayout {
public:
    /// Sets the width and height of a label from its kind and text.
    using Measure = std::function<void(Label&)>;

    LabelLayout(const Map& map, Scale scale, const Measure& measure);

    const std::vector<Label>& labels() const { return m_labels; }
    /// At least those that reach into the view.
    std::vector<const Label*> labelsNear(const View& view) const;

private:
    std::vector<Label> m_labels;
    BoxIndex m_index;
};

} // namespace Services
