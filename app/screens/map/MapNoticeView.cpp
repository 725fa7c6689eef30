#include "app/screens/map/MapNoticeView.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"

namespace {

struct Wording {
    const char* key;
    float width;
    float textX;
};

constexpr Wording kOffline{"Map_Offline", 200, 12};
constexpr Wording kOffRoute{"Map_Offroute", 235, 12};
constexpr Wording kRerouting{"Map_Rerouting", 120, 30};

struct Form {
    float extraWidth;
    float height;
    KTUI::Font font;
};

constexpr Form kPhone{0, 57, KTUI::Font::regular(17)};
constexpr Form kTablet{10, 57, KTUI::Font::regular(17)};
constexpr Form kExternal{80, 77, KTUI::Font::bold(21)};

constexpr float kPlateCap = 16;

const Wording& wordingOf(MapNoticeView::Notice notice) {
    if (notice == MapNoticeView::Notice::Rerouting) {
        return kRerouting;
    }
    return notice == MapNoticeView::Notice::OffRoute ? kOffRoute : kOffline;
}

const Form& formOn(MapNoticeView::Display display) {
    if (display != MapNoticeView::Display::Device) {
        return kExternal;
    }
    return flow().isTablet() ? kTablet : kPhone;
}

} // namespace

MapNoticeView::MapNoticeView() {
    bindAction("networkWarningCancelAction", [this] { onDismiss(); });
    embedLayout("MapNoticeView");
    View::setHidden(true);
}

void MapNoticeView::show(Notice notice, Display display) {
    setHidden(notice == Notice::None);
    m_spinner->setAnimating(notice == Notice::Rerouting);
    if (notice == Notice::None) {
        return;
    }
    const Wording& wording = wordingOf(notice);
    const Form& form = formOn(display);
    const bool offersClosing = notice != Notice::Rerouting && display != Display::External;
    setSize({wording.width + form.extraWidth, form.height});
    m_background->setImage(KTUI::Image::named(offersClosing ? "offline_panel.png" : "maps_activity_bg.png")
                               .stretchable(kPlateCap, kPlateCap));
    m_closeIcon->setHidden(!offersClosing);
    m_label->setFrame(bounds().inset({0, wording.textX, 0, offersClosing ? m_closeIcon->width() : 0}));
    m_label->setFont(form.font);
    m_label->setText(getString(wording.key));
}
