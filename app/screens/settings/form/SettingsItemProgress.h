#pragma once

#include "app/screens/settings/form/SettingsItem.h"

/// A progress bar.
class SettingsItemProgress : public SettingsItem {
public:
    explicit SettingsItemProgress(const KTUI::Rect& frame = {});

    /// From 0 to 1.
    float progress() const { return m_progress; }
    void setProgress(float progress);

    void updateLayout() override;

private:
    const std::shared_ptr<KTUI::ImageView> m_progressBackground;
    const std::shared_ptr<KTUI::ImageView> m_progressStart;
    const std::shared_ptr<KTUI::ImageView> m_progressMiddle;
    const std::shared_ptr<KTUI::ImageView> m_progressEnd;
    float m_progress = 0;
};
