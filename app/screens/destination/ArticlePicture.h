#pragma once

#include "KTNetwork/wikiImageManager.h"
#include "KTUI/Callback.h"
#include "KTUI/Image.h"

namespace KTNav {
class Address;
}

/// Fetches the picture of an article for one view. The picture of an earlier address never arrives.
class ArticlePicture : private KTNetwork::wikiImageManagerDelegate {
public:
    /// `onChange` hears whenever image() or isLoading() may have changed, also during load().
    explicit ArticlePicture(KTUI::Callback<void()> onChange) : m_onChange(std::move(onChange)) {}

    void load(const KTNav::Address& address);
    /// No image while it loads, when the address has none, and when the download has failed.
    const KTUI::Image& image() const { return m_image; }
    bool isLoading() const { return m_loading; }

private:
    void wikiImageManagerImage(KTCore::Image* image, const std::string& url) override;

    KTUI::Callback<void()> m_onChange;
    KTUI::Image m_image;
    bool m_loading = false;
};
