#include "app/screens/destination/DestinationCell.h"

#include "app/stores/Destination.h"

using namespace KTUI;

namespace {

const Rect kPictureBox{13, 7, 54, 50};
constexpr float kFrameCap = 21;
constexpr float kFrameWidth = 3;
constexpr float kTextGap = 10;
constexpr float kTextMargin = 5;
constexpr float kWidthRightOfTexts = 44;

} // namespace

DestinationCell::DestinationCell()
    : m_destinationImage(contentView()->add<ImageView>(kPictureBox)),
      m_frameImage(
          contentView()->add<ImageView>(Image::named("wiki_pic_frame.png").stretchable(kFrameCap, kFrameCap))) {
    m_nameLabel->setNumberOfLines(2);
    m_destinationImage->setContentMode(ContentMode::AspectFit);
    showPicture();
}

void DestinationCell::setAddress(const KTNav::Address* address) {
    if (!address) {
        return;
    }
    m_nameLabel->setText(address->hasName() ? address->getName() : address->toStringLine1().str());
    showDistanceTo(address->getPoint());
    m_picture.load(*address);
}

void DestinationCell::setDestination(const Destination* destination) {
    setAddress(destination ? destination->getAddress() : nullptr);
}

void DestinationCell::showPicture() {
    const Image& picture = m_picture.image();
    m_destinationImage->setImage(picture ? picture : Image::named("wiki_list_placeholder.png"));
    m_frameImage->setHidden(!picture);
    setNeedsLayout();
}

Rect DestinationCell::pictureFrame() const {
    const Size picture = m_destinationImage->image().size();
    const float scale = std::min(kPictureBox.width / picture.width, kPictureBox.height / picture.height);
    const Size framed{picture.width * scale + 2 * kFrameWidth, std::floor(picture.height * scale) + 2 * kFrameWidth};
    return Rect::around({kPictureBox.center().x, contentView()->height() / 2}, framed);
}

void DestinationCell::layoutSubviews() {
    DistanceCell::layoutSubviews();
    m_frameImage->setFrame(pictureFrame());

    const float x = m_frameImage->frame().right() + kTextGap;
    const float textWidth = width() - x - kWidthRightOfTexts;
    const float distanceY = contentView()->height() - kTextMargin - kRowFont.lineHeight();
    m_nameLabel->setFrame({x, kTextMargin, textWidth, distanceY - kTextMargin});
    m_distanceLabel->setFrame({x, distanceY, textWidth, kRowFont.lineHeight()});
    placeCaret(*m_caretImage);
}
