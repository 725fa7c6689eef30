#pragma once

#include "KTCore/object/Delegate.h"
#include "KTMap/labels/Label.h"
#include "KTMap/labels/LabelOptions.h"
#include "KTMap/labels/LabelShapes.h"
#include "KTMap/labels/LabelSurface.h"

#include <list>
#include <optional>
#include <vector>

namespace KTNav {

/// The kinds of label that an excluded area keeps out.
enum LabelExclusion : unsigned char {
    /// Name signs and exit plates.
    EXCLUDE_SIGNS = 1,
    EXCLUDE_SHIELDS = 2,
};

/// The labels that live from frame to frame, and where they stand. A frame is updateLabels(), then any finding,
/// adding and offering of places, then drawLabels().
class LabelTable {
public:
    /// Gives nothing for a name that cannot be shown.
    using PictureSource = KTCore::Delegate<std::optional<LabelPictures>, const Street::Name&>;

    explicit LabelTable(LabelSurface& surface) : m_surface(surface) {}

    void setPictureSource(const PictureSource& source) { m_createPictures = source; }
    void addExclusion(const KTCore::Bounds2f& rect, unsigned char kinds) { m_exclusions.push_back({rect, kinds}); }
    /// The route's line of the frame under way, which sliding signs keep off where they have room.
    void setRouteLine(LabelShapes::ScreenLine line) { m_routeLine = std::move(line); }
    /// The street that the next turn takes, in the frame under way: a driver looks for its sign at the turn, so it is
    /// drawn before any sign that it would share room with.
    void setTurnStreet(const Street& street);
    void clearExclusions() {
        m_exclusions.clear();
        m_routeLine.clear();
        m_turnStreetNames.clear();
    }
    void clear();

    /// Follows the camera, and notes which labels need a new place.
    void updateLabels(const LabelOptions& options);
    /// Both keep the label for another frame. Null when there is none, or none can be made.
    Label* findLabel(const Street::Name& name);
    Label* addLabel(const Street::Name& name);
    /// Moves the label there if it fits and has no better place from this frame.
    void repositionLabel(Label& label, const GeoPoint& candidate) const;
    /// Shields first, then the sign of the turn's street, then the nearest; a label that would cover an earlier one is
    /// left out.
    void drawLabels();

    /// In drawing order.
    const std::list<Label>& labels() const { return m_labels; }
    const LabelSurface& surface() const { return m_surface; }

private:
    struct Exclusion {
        KTCore::Bounds2f rect;
        unsigned char kinds;
    };

    Label::State updateLabel(Label& label) const;
    bool shouldExclude(const Label& label, const KTCore::Bounds2f& rect) const;
    bool isCovered(const Label& label) const;
    bool isOnTurnStreet(const Label& label) const;

    LabelSurface& m_surface;
    PictureSource m_createPictures;
    /// Those of the frame under way.
    const LabelOptions* m_options = nullptr;
    std::vector<Exclusion> m_exclusions;
    LabelShapes::ScreenLine m_routeLine;
    std::vector<KTCore::String> m_turnStreetNames;
    std::list<Label> m_labels;
};

} // namespace KTNav
