#pragma once

#include "KTUI/Button.h"
#include "KTUI/ImageView.h"
#include "KTUI/Label.h"
#include "KTUI/Outlet.h"

#include <optional>

/// The sign of the current speed, that of the speed limit, or the one that has both, whichever the user wants. They
/// turn yellow and then red over the limit. In a simulated drive the speed is its factor, and a tap changes it, as
/// Return does once Tab reaches the sign.
class SpeedSigns : public KTUI::View {
public:
    enum class Warning { None, Yellow, Red };

    SpeedSigns();

    /// Cheap enough for every fix.
    void updateSpeed(double metresPerSecond);
    /// Chooses the sign, and reads the limit of the road.
    void updateSpeedLimit();
    void setNight(bool isNight);

    Warning warning() const { return m_shownLook ? m_shownLook->warning : Warning::None; }
    /// Of the sign that shows, in the superview's coordinates.
    std::optional<KTUI::Rect> signFrame() const;

    /// Both are whole units of the display; 0 is unknown.
    static Warning warningFor(int speed, int limit);

private:
    struct Look {
        bool isNight;
        Warning warning;

        bool operator==(const Look&) const = default;
    };

    void chooseSign();
    void updateSpeedColor();
    void changeSimSpeedAction();

    KTUI::Outlet<KTUI::View> m_currentSpeedContainer{this, "currentSpeedContainer"};
    KTUI::Outlet<KTUI::ImageView> m_currentSpeedBackground{this, "currentSpeedBackground"};
    KTUI::Outlet<KTUI::ImageView> m_currentSpeedSymbol{this, "currentSpeedSymbol"};
    KTUI::Outlet<KTUI::Label> m_currentSpeedLabel{this, "currentSpeedLabel"};

    KTUI::Outlet<KTUI::View> m_speedLimitContainer{this, "speedLimitContainer"};
    KTUI::Outlet<KTUI::ImageView> m_speedLimitBackground{this, "speedLimitBackground"};
    KTUI::Outlet<KTUI::Label> m_speedLimitTitle{this, "speedLimitTitle"};
    KTUI::Outlet<KTUI::Label> m_speedLimitLabel{this, "speedLimitLabel"};

    KTUI::Outlet<KTUI::View> m_combinedSpeedContainer{this, "combinedSpeedContainer"};
    KTUI::Outlet<KTUI::ImageView> m_combinedSpeedBackground{this, "combinedSpeedBackground"};
    KTUI::Outlet<KTUI::ImageView> m_combinedSpeedSymbol{this, "combinedSpeedSymbol"};
    KTUI::Outlet<KTUI::Label> m_currentSpeedLabel2{this, "currentSpeedLabel2"};
    KTUI::Outlet<KTUI::Label> m_speedLimitTitle2{this, "speedLimitTitle2"};
    KTUI::Outlet<KTUI::Label> m_speedLimitLabel2{this, "speedLimitLabel2"};
    KTUI::Outlet<KTUI::ImageView> m_speedWarningColor{this, "speedWarningColor"};
    KTUI::Outlet<KTUI::View> m_speedHairline{this, "speedHairline"};
    KTUI::Outlet<KTUI::Button> m_simSpeedButton{this, "simSpeedButton"};
    KTUI::Outlet<KTUI::Button> m_simSpeedButton2{this, "simSpeedButton2"};

    int m_speed = 0;
    int m_speedLimit = 0;
    bool m_isNight = false;
    std::optional<Look> m_shownLook;
};
