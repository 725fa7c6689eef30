#include "app/screens/destination/ArticlePicture.h"

#include "KTCore/image/Image.h"
#include "KTNav/address/Address.h"

using KTNetwork::wikiImageManager;

namespace {

/// Decoded pictures are premultiplied already, as the toolkit wants them.
KTUI::Image toViewImage(KTCore::Image* picture) {
    const auto converted =
        KTCore::adoptRef(picture ? KTCore::Image::create(picture, KTCore::Image::R8G8B8A8) : nullptr);
    if (!converted) {
        return {};
    }
    const int width = converted->getWidth();
    const int height = converted->getHeight();
    const unsigned char* pixels = converted->getBuffer();
    const size_t byteCount = static_cast<size_t>(width) * height * KTUI::Bitmap::kBytesPerPixel;
    return KTUI::Image::fromBitmap({width, height, {pixels, pixels + byteCount}});
}

} // namespace

void ArticlePicture::load(const KTNav::Address& address) {
    wikiImageManager::sharedInstance().cancelRequests(this);
    m_image = {};
    m_loading = address.hasImgURL();
    m_onChange();
    if (m_loading) {
        wikiImageManager::sharedInstance().requestImageForURL(address.getImgURL(), this);
    }
}

void ArticlePicture::wikiImageManagerImage(KTCore::Image* image, const std::string&) {
    m_image = toViewImage(image);
    m_loading = false;
    m_onChange();
}
