#pragma once

#include "app/screens/status/PositionViewController.h"

class CompactNavView;
class ImageRotationView;

/// A compass rose that turns with the heading, above the position in figures. During guidance its needle points to the
/// next stop and the guidance strip runs along the top. The button in its middle shows where the heading comes from,
/// and on a device with a compass changes that.
class CompassViewController_ipad : public PositionViewController {
public:
    CompassViewController_ipad();

    void updateLayout() override;
    void onEvent(int event, long param1, long param2) override;

    void updateLocation(const KTNav::Location* location) override;
    void updateHeading(float /*radians*/) override { refreshCompass(); }
    void showCalibrationWarning() override { m_compassMagneticDoCalibration->setHidden(false); }
    void hideCalibrationWarning() override { m_compassMagneticDoCalibration->setHidden(true); }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ImageRotationView> convertToRotatingImage(const std::shared_ptr<KTUI::ImageView>& picture);
    void refreshCompass();
    void updateModeButton();
    std::string headingSourceName() const;
    void chooseHeadingMode(int mode);

    KTUI::Outlet<KTUI::View> m_container{this, "container"};
    KTUI::Outlet<KTUI::View> m_compassView{this, "compassView"};
    KTUI::Outlet<KTUI::ImageView> m_compassRose{this, "compassRose"};
    KTUI::Outlet<KTUI::ImageView> m_compassNeedle{this, "compassNeedle"};
    KTUI::Outlet<KTUI::ImageView> m_compassShadow{this, "compassShadow"};
    KTUI::Outlet<KTUI::Button> m_compassModeButton{this, "compassModeButton"};
    KTUI::Outlet<KTUI::Button> m_compassMagneticDoCalibration{this, "compassMagneticDoCalibration"};
    std::shared_ptr<ImageRotationView> m_rotatingRose;
    std::shared_ptr<ImageRotationView> m_rotatingNeedle;
    std::shared_ptr<ImageRotationView> m_rotatingShadow;
    std::shared_ptr<CompactNavView> m_compactNav;
    std::string m_shownHeadingSource;
};
