#pragma once

#include "KTUI/Spinner.h"
#include "app/screens/base/StripCell.h"

/// The last row of a list of results, which fetches the next page.
class MoreCell : public StripCell {
public:
    MoreCell();

    /// Switches between the invitation, as at first, and the look of loading.
    void showActivity(bool loading);

    void setSelected(bool /*selected*/, bool /*animated*/ = false) override {}
    void layoutSubviews() override;

private:
    void showLook();

    std::shared_ptr<KTUI::Label> m_label;
    std::shared_ptr<KTUI::Spinner> m_activity;
    bool m_loading = false;
};
