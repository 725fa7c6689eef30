#pragma once

#include "KTExtras/advertisement/Advertisement.h"
#include "KTExtras/advertisement/UIAdvertisementViewDelegate.h"
#include "KTUI/Image.h"
#include "KTUI/View.h"

#include <optional>
#include <string>

namespace KTUI {
class Button;
}

/// A banner: the image of an advertisement of its category, centred at its own size, or the default image while there
/// is none. Every banner picks one by itself when the advertisements arrive.
class UIAdvertisementView : public KTUI::View {
public:
    explicit UIAdvertisementView(const KTUI::Rect& frame = {});

    /// Without a category, any advertisement will do. Setting it loads another banner.
    const std::optional<std::string>& category() const { return m_category; }
    void setCategory(std::optional<std::string> category);
    /// Not owned; usually the flow controller.
    UIAdvertisementViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(UIAdvertisementViewDelegate* delegate) { m_delegate = delegate; }
    const KTUI::Image& defaultImage() const { return m_defaultImage; }
    void setDefaultImage(const KTUI::Image& image);

    /// The one on show, or null.
    KTExtras::Advertisement* advertisement() const { return m_advertisement; }
    /// Changes to another advertisement, when there is one. For a screen to call as it appears.
    void chooseRandomAdvertisement() { loadAdvertisement(); }

    void layoutSubviews() override;
    void onEvent(int event, long param1, long param2) override;

private:
    void loadAdvertisement();
    void showImage(const KTUI::Image& image);
    bool hasLink() const;
    void advertisementAction();

    KTCore::ObjectRef<KTExtras::Advertisement> m_advertisement;
    std::shared_ptr<KTUI::Button> m_button;
    std::optional<std::string> m_category;
    UIAdvertisementViewDelegate* m_delegate = nullptr;
    KTUI::Image m_defaultImage;
};
