#include "app/screens/settings/debug/SettingsItemDebugTextView.h"

using namespace KTUI;

namespace {

constexpr float kInset = 40;
constexpr float kFieldCap = 25;

} // namespace

SettingsItemDebugTextView::SettingsItemDebugTextView(const Rect& frame)
    : SettingsItem(frame), m_textField(add<TextField>()) {
    m_textField->setTextColor(Color::black());
    m_textField->setBackgroundImage(Image::named("background_textedit.png").stretchable(kFieldCap));
    m_textField->setPadding({0, Theme::kGrid, 0, Theme::kGrid});
    m_textField->onReturn = [this] { m_textField->resignFirstResponder(); };
    setHeight(kFieldHeight);
}

void SettingsItemDebugTextView::updateLayout() {
    m_textField->setFrame(bounds().inset(kInset, 0));
}
