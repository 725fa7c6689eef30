#include "app/screens/map/ImageOverlay.h"

#include "KTUI/ImageView.h"

ImageOverlay::ImageOverlay(const KTUI::Image& image, KTCore::Vector2f offset, void* handle)
    : PinnedOverlay(std::make_shared<KTUI::ImageView>(image), offset), m_handle(handle) {
    view()->setName(image.name());
}

KTUI::ImageView& ImageOverlay::imageView() const {
    return static_cast<KTUI::ImageView&>(*view());
}

const KTUI::Image& ImageOverlay::image() const {
    return imageView().image();
}

void ImageOverlay::setImage(const KTUI::Image& image) {
    if (image == this->image()) {
        return;
    }
    imageView().setImage(image);
    imageView().setName(image.name());
    imageView().setBounds({{}, image.size()});
    refreshMap();
}
