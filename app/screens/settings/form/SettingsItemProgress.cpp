#include "app/screens/settings/form/SettingsItemProgress.h"

using namespace KTUI;
using namespace SettingsLook;

namespace {

const Rect kTrackStretch{0.4, 0, 0.2, 1};
constexpr float kFillInset = 5;
constexpr float kFillY = 4;

} // namespace

SettingsItemProgress::SettingsItemProgress(const Rect& frame)
    : SettingsItem(frame),
      m_progressBackground(add<ImageView>(Image::named("progressbar_bkg.png").stretchedIn(kTrackStretch))),
      m_progressStart(add<ImageView>(Image::named("progressbar_left.png"))),
      m_progressMiddle(add<ImageView>(Image::named("progressbar_middle.png"))),
      m_progressEnd(add<ImageView>(Image::named("progressbar_right.png"))) {
    m_progressStart->setOrigin({kMargin + kFillInset, kFillY});
    setHeight(m_progressBackground->height());
}

void SettingsItemProgress::setProgress(float progress) {
    m_progress = progress;
    updateLayout();
}

void SettingsItemProgress::updateLayout() {
    const Rect track = bounds().inset(kMargin, 0);
    m_progressBackground->setFrame(track);

    const Rect room = track.inset(kFillInset + m_progressEnd->width(), 0);
    const float fillWidth = std::floor(std::max(room.width, 0.0F) * m_progress);
    m_progressMiddle->setFrame({room.x, kFillY, fillWidth, m_progressMiddle->height()});
    m_progressEnd->setOrigin({room.x + fillWidth, kFillY});
}
