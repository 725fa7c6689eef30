#pragma once

#include "server/tiles/Label.h"
#include "server/tiles/MapIndex.h"

#include <functional>
#include <memory>
#include <vector>

namespace Services {

/// The labels of a map at one scale, laid out a square region at a time as views ask for them, so that a view costs
/// what lies near it and not what the map holds. Within a region none collide; no label reaches out of its region,
/// so none collide with another region's either, and every tile that a label reaches is given the same label.
/// Any thread may use it.
class LabelLayout {
public:
    /// Sets the width and height of a label from its kind and text.
    using Measure = std::function<void(Label&)>;
    /// Labels, and the regions that hold them: they stay valid while this is kept.
    struct Labels {
        std::vector<std::shared_ptr<const std::vector<Label>>> regions;
        std::vector<const Label*> labels;
    };

    static constexpr double kRegionPixels = 1024;

    /// The index must outlive the layout.
    LabelLayout(const MapIndex& index, Scale scale, Measure measure);
    ~LabelLayout();
    LabelLayout(LabelLayout&&) noexcept;

    /// At least those that reach into the view.
    Labels labelsNear(const View& view) const;
    /// Those of every region that the view touches.
    Labels labelsOfRegions(const View& view) const;

private:
    struct Cache;

    std::shared_ptr<const std::vector<Label>> region(int64_t column, int64_t row) const;

    const MapIndex* m_index;
    Scale m_scale;
    Measure m_measure;
    std::unique_ptr<Cache> m_cache;
};

} // namespace Services
