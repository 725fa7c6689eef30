#pragma once

#include "KTUI/ImageView.h"

/// The globe of the title bar, which shows how good the position is. A tap offers to switch the receiver off (indoor
/// mode) or on again. It starts when its layout has been built; its pictures are 32 points square.
class GlobeView_ipad : public KTUI::ImageView {
public:
    enum class State { Unknown = 0, Usable = 1, Weak = 2, NoPosition = 3 };

    State state() const { return m_state; }
    /// An unchanged state leaves the animation running.
    void setState(State state);
    /// Asks the location manager and the network.
    void updateState();
    void globeAction();

    void awakeFromLayout() override;
    void onEvent(int event, long param1, long param2) override;
    void didMoveToWindow() override;
    void touchesBegan(const KTUI::TouchEvent& event) override;
    void touchesMoved(const KTUI::TouchEvent& /*event*/) override {}
    void touchesEnded(const KTUI::TouchEvent& event) override;
    void touchesCancelled(const KTUI::TouchEvent& /*event*/) override { m_touchStartedInside = false; }

private:
    void play(std::vector<KTUI::Image> images, double seconds);
    bool touchIsInside(const KTUI::TouchEvent& event, float padding) const;

    State m_state = State::Unknown;
    bool m_touchStartedInside = false;
};
