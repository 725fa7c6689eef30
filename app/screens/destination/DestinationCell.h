#pragma once

#include "KTUI/KTUI.h"
#include "app/screens/base/StripCell.h"
#include "app/screens/destination/ArticlePicture.h"

class Destination;

/// The row of a result that has an article: its picture, framed, or a placeholder; the name; and the distance.
class DestinationCell : public StripCell {
public:
    DestinationCell();

    /// The distance is measured now, from the receiver's position. Null changes nothing.
    void setAddress(const KTNav::Address* address);
    void setDestination(const Destination* destination);

    void setSelected(bool selected, bool animated = false) override;
    void willTransitionToState(unsigned state) override;
    void didTransitionToState(unsigned state) override;
    void layoutSubviews() override;

private:
    void showPicture();
    void setDistanceHidden(bool hidden);
    KTUI::Rect pictureFrame() const;

    std::shared_ptr<KTUI::Label> m_nameLabel;
    std::shared_ptr<KTUI::Label> m_distanceLabel;
    std::shared_ptr<KTUI::ImageView> m_destinationImage;
    std::shared_ptr<KTUI::ImageView> m_frameImage;
    std::shared_ptr<KTUI::ImageView> m_caretImage;
    ArticlePicture m_picture{[this] { showPicture(); }};
};
