#include "app/screens/base/ImageCell.h"

ImageCell::ImageCell() : m_imageView(add<KTUI::ImageView>()) {
    setShowsSelection(false);
}

void ImageCell::setImage(const KTUI::Image& image) {
    m_imageView->setImage(image);
    m_imageView->setSize(image.size());
    setNeedsLayout();
}

void ImageCell::layoutSubviews() {
    TableCell::layoutSubviews();
    m_imageView->setX(std::trunc((width() - m_imageView->width()) / 2));
}
