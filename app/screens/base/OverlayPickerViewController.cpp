#include "app/screens/base/OverlayPickerViewController.h"

#include "app/core/AppDelegate.h"
#include "app/stores/AppEvents.h"

using namespace KTUI;

namespace {

constexpr Font kRowFont = Font::bold(20);
constexpr float kSmallestRowFontSize = 16;
const Size kPortraitSize(320, 216);
const Size kLandscapeSize(480, 162);

Size wheelSize() {
    if (flow().isTablet()) {
        return {flow().contentView()->width(), kPortraitSize.height};
    }
    return flow().isLandscape() ? kLandscapeSize : kPortraitSize;
}

} // namespace

OverlayPickerViewController::OverlayPickerViewController(std::vector<std::string> rows)
    : ModalViewController("OverlayPickerView"), m_rows(std::move(rows)) {}

void OverlayPickerViewController::viewDidLoad() {
    m_pickerView->setRowStyle(kRowFont, kSmallestRowFontSize, TextAlignment::Left);
    m_pickerView->setRows(m_rows);
    m_pickerView->onSelectRow = [this](int row) {
        m_selection = row;
        send(m_pickerDelegate, &OverlayPickerViewControllerDelegate::pickerSelectionDidChange, row);
    };
    updateLayout();
    m_pickerView->selectRow(m_selection);
    subscribe({EVENT_WILL_ANIMATE_ROTATION});
}

void OverlayPickerViewController::setSelection(int row) {
    m_selection = row;
    m_pickerView->selectRow(row);
}

void OverlayPickerViewController::updateLayout() {
    const ViewPtr& panel = view();
    const Rect wheel(m_pickerView->frame().origin(), wheelSize());
    panel->setSize({wheel.width, wheel.bottom()});
    m_pickerView->setFrame(wheel);
    ModalViewController::updateLayout();
}

void OverlayPickerViewController::onEvent(int event, long, long) {
    if (event == EVENT_WILL_ANIMATE_ROTATION) {
        updateLayout();
    }
}
