#pragma once

#include "app/core/MapPrecacheManager.h"
#include "app/screens/map/PointLookup.h"

class PreferenceForm;
class SettingsItemButton;
class SettingsItemLabel;
class SettingsItemProgress;

/// The rows of a form that follow a map pre-load and stop or resume it. It is the manager's delegate from its
/// construction until it is destroyed or another takes over.
class PrecacheSection : public MapPrecacheDelegate {
public:
    /// Whether a pre-load is running or suspended.
    static bool isNeeded();

    /// Adds the rows to the form, which must outlive the section. Only while isNeeded().
    explicit PrecacheSection(PreferenceForm& form);

    /// Forgets the progress of a pre-load that is over.
    void mapsWereCleared();

    void onPrecacheProgress(float completion) override;
    void onPrecacheActivity(PrecacheActivity activity) override;
    void onPrecacheError(PrecacheError error) override;

private:
    void addHeadingRows();
    void addProgressRows();
    std::shared_ptr<SettingsItemLabel> addPlaceRow(const std::string& title, const std::string& text);
    void setStartLabel();
    void showStatus(const std::string& title);

    PreferenceForm& m_form;
    std::shared_ptr<SettingsItemLabel> m_startLabel;
    std::shared_ptr<SettingsItemButton> m_stopPreloadingButton;
    std::shared_ptr<SettingsItemLabel> m_preloadingProgressLabel;
    std::shared_ptr<SettingsItemProgress> m_preloadingProgressBar;
    PointLookup m_startLookup;
};
