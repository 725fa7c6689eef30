#pragma once

#include "KTUI/Picker.h"
#include "app/screens/base/ModalViewController.h"

class OverlayPickerViewControllerDelegate {
public:
    virtual ~OverlayPickerViewControllerDelegate() = default;
    virtual void pickerSelectionDidChange(int row) = 0;
};

/// A wheel of texts on the bottom edge. Choosing a row leaves it open.
class OverlayPickerViewController : public ModalViewController {
public:
    explicit OverlayPickerViewController(std::vector<std::string> rows);

    int selection() const { return m_selection; }
    /// The picker delegate is not told.
    void setSelection(int row);
    /// Not held.
    void setPickerDelegate(std::weak_ptr<OverlayPickerViewControllerDelegate> delegate) {
        m_pickerDelegate = std::move(delegate);
    }

    void updateLayout() override;
    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;

private:
    KTUI::Outlet<KTUI::Picker> m_pickerView{this, "pickerView"};
    std::vector<std::string> m_rows;
    std::weak_ptr<OverlayPickerViewControllerDelegate> m_pickerDelegate;
    int m_selection = 0;
};
