#pragma once

#include "KTMap/renderer/Scene.h"
#include "KTNav/geo/GeoPoint.h"
#include "KTNav/route/Street.h"

namespace KTNav {

/// The pictures of a street's name.
struct LabelPictures {
    TextureRef text;
    /// Null unless the name is shown as a shield.
    TextureRef shield;
};

/// A shield, exit plate or name sign on the three-dimensional map. One label serves every street of its name.
/// Screen positions are pixels of the viewport.
struct Label {
    enum class Kind { Shield, ExitPlate, NameSign };
    enum class State {
        New,
        Visible,
        OutOfView,
        Excluded,
        /// Placed in this frame, and open to a better place until it is drawn.
        JustPlaced,
    };

    Kind kind() const {
        if (pictures.shield) {
            return Kind::Shield;
        }
        return name.isExitNumber() ? Kind::ExitPlate : Kind::NameSign;
    }
    bool isShield() const { return kind() == Kind::Shield; }

    Street::Name name;
    LabelPictures pictures;
    State state = State::New;

    /// The anchor on the road; no point until the label is first placed.
    GeoPoint point;
    KTCore::Vector2f viewPoint;
    /// Of the places offered in a frame, the one farthest from here wins.
    KTCore::Vector2f lastViewPoint;
    /// The intersection that a cross street's label belongs to, and leans away from.
    GeoPoint refPoint;
    KTCore::Vector2f refViewPoint;

    /// Tested against the excluded areas.
    KTCore::Bounds2f signRect;
    /// Tested against other labels.
    KTCore::Bounds2f rect;

    /// Both tell of the latest frame. A label whose street no walk reached is dropped.
    bool wasReached = false;
    bool wasDrawn = false;
    /// It names the street that the next turn takes: it goes before the other signs, and may come up to the excluded
    /// areas and the viewport's sides.
    bool isOnTurnStreet = false;
};

} // namespace KTNav
