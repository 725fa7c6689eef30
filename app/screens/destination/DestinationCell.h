#pragma once

#include "KTUI/KTUI.h"
#include "app/screens/destination/ArticlePicture.h"
#include "app/screens/search/DistanceCell.h"

class Destination;

/// The row of a result that has an article: its picture, framed, or a placeholder; the name; and the distance.
class DestinationCell : public DistanceCell {
public:
    DestinationCell();

    /// The distance is measured now, from the receiver's position. Null changes nothing.
    void setAddress(const KTNav::Address* address);
    void setDestination(const Destination* destination);

    void layoutSubviews() override;

private:
    void showPicture();
    KTUI::Rect pictureFrame() const;

    std::shared_ptr<KTUI::ImageView> m_destinationImage;
    std::shared_ptr<KTUI::ImageView> m_frameImage;
    ArticlePicture m_picture{[this] { showPicture(); }};
};
