#include "app/screens/settings/form/SettingsItemDeluxeRadioButtons.h"

using namespace KTUI;
using namespace SettingsLook;

namespace {

constexpr Font kNameFont = Font::bold(17);
constexpr float kInsetInPortrait = 15;
constexpr float kEntryHeight = 50;
constexpr float kMarkWidth = 40;
constexpr float kMarkGap = 5;
constexpr float kPreviewWidth = 24;
constexpr float kRoomBelowPictures = 15;
constexpr float kNameY = 4;
constexpr float kNameHeight = 22;

} // namespace

std::shared_ptr<Button> SettingsItemDeluxeRadioButtons::addIndexButton(const IndexAction& callback) {
    const auto button = add<Button>();
    button->setBackgroundColor(SettingsBGColor);
    button->onAction([callback, index = getCount()] { callback(index); });
    return button;
}

void SettingsItemDeluxeRadioButtons::addButtonWithLabel(const std::string& title, const IndexAction& callback,
                                                        const IndexAction& previewCallback) {
    if (getCount() >= kCapacity) {
        return;
    }
    const auto mark = addIndexButton(callback);
    mark->setName(title);
    // A title is in words already: a voice such as "McKenzie" is not to be split at its capitals as a name would be.
    mark->setToolTip(title);
    mark->setAdjustsImageWhenHighlighted(false);
    mark->setImage(Image::named("radio_off.png"));
    mark->setImage(Image::named("radio_on.png"), Selected);
    mark->setImageInsets({0, 0, kRoomBelowPictures, kMarkGap});

    const auto preview = addIndexButton(previewCallback);
    preview->setName("Preview " + title);
    preview->setImage(Image::named("audio_sample_up.png"));
    preview->setImage(Image::named("audio_sample_down.png"), Selected);
    preview->setImage(Image::named("audio_sample_disabled.png"), Disabled);

    const auto label = add<Label>();
    styleLabel(*label, kNameFont);
    label->setText(title);

    m_buttons.push_back(mark);
    m_previewButtons.push_back(preview);
    m_labels.push_back(label);
}

std::shared_ptr<Button> SettingsItemDeluxeRadioButtons::getPreviewButton(int index) const {
    return index >= 0 && index < getCount() ? m_previewButtons[index] : nullptr;
}

void SettingsItemDeluxeRadioButtons::updateLayout() {
    if (m_buttons.empty()) {
        return;
    }
    const float inset = buttonInset(kInsetInPortrait);
    const float nameX = inset + kMarkWidth;
    const float previewX = width() - 2 * inset - kPreviewWidth;
    float y = 0;
    for (int index = 0; index < getCount(); ++index) {
        m_buttons[index]->setFrame({inset, y, kMarkWidth, kEntryHeight});
        m_labels[index]->setFrame({nameX, y + kNameY, previewX - nameX, kNameHeight});
        m_previewButtons[index]->setFrame({previewX, y, inset + kPreviewWidth, kEntryHeight});
        m_previewButtons[index]->setImageInsets({0, 0, kRoomBelowPictures, inset});
        y += kEntryHeight;
    }
    setHeight(y);
}
