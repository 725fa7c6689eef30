#pragma once

#include "server/tiles/Label.h"
#include "server/tiles/MapIndex.h"

#include <compare>
#include <functional>
#include <memory>
#include <vector>

namespace Services {

/// The labels of a map at one scale, laid out a part of a square region at a time as views ask for them, so that a
/// view costs what lies near it and not what the map holds. A part holds the labels centred in it; they may reach into
/// the parts around it but collide with none of theirs, and every tile that a label reaches is given the same label,
/// whatever was asked for before. Any thread may use it.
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

    /// Remembers what the measure gave each kind and text, for the layouts of every scale to share.
    static Measure measuredOnce(Measure measure);

    /// The index must outlive the layout. The measure is called for every label tried, so it had best be quick.
    LabelLayout(const MapIndex& index, Scale scale, Measure measure);
    ~LabelLayout();
    LabelLayout(LabelLayout&&) noexcept;

    /// At least those that reach into the view.
    Labels labelsNear(const View& view) const;
    /// Those of every part of a region that the view touches.
    Labels labelsOfRegions(const View& view) const;

    /// The names of settlements and landmarks are placed before all others.
    enum class Stage { Foremost, Rest };

private:
    struct Cache;
    /// In the order that they are laid out in. A corner is centred on the top left corner of its square, and the
    /// bands along the square's left and top borders run from it.
    enum class PartKind { Corner, Upright, Level, Middle };
    struct Part {
        Stage stage;
        PartKind kind;
        int64_t column;
        int64_t row;

        auto operator<=>(const Part&) const = default;
    };

    PixelBox boxOf(const Part& part) const;
    /// Those of earlier turns that labels of the part could meet.
    std::vector<Part> partsBefore(const Part& part) const;
    bool exists(const Part& part) const;
    std::shared_ptr<const std::vector<Label>> laidOut(const Part& part) const;
    void partsTouching(const PixelBox& box, Stage stage, std::vector<Part>& parts) const;
    Labels labelsOfParts(const PixelBox& box) const;

    const MapIndex* m_index;
    Scale m_scale;
    Measure m_measure;
    std::unique_ptr<Cache> m_cache;
};

} // namespace Services
