#pragma once

namespace KTExtras {
class Advertisement;
}
class UIAdvertisementView;

/// Opens the links of banners.
class UIAdvertisementViewDelegate {
public:
    virtual ~UIAdvertisementViewDelegate() = default;

    /// A banner that has a link was tapped.
    virtual void advertisementView(UIAdvertisementView& /*view*/, const KTExtras::Advertisement& /*clicked*/) {}
};
