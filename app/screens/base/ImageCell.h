#pragma once

#include "KTUI/ImageView.h"
#include "KTUI/TableCell.h"

/// A row that shows one picture, centred across it, and never looks selected.
class ImageCell : public KTUI::TableCell {
public:
    ImageCell();

    const KTUI::Image& image() const { return m_imageView->image(); }
    void setImage(const KTUI::Image& image);

    void layoutSubviews() override;

private:
    std::shared_ptr<KTUI::ImageView> m_imageView;
};
