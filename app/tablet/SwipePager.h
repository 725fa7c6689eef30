#pragma once

#include "KTUI/ScrollView.h"
#include "app/core/FlowControllerInterface.h"

#include <array>

/// Lets the user page through a ring of screens. The active one lies in the middle of a scroll view, between its two
/// neighbours.
class SwipePager : public KTUI::Owner {
public:
    /// `onSwipe` hears of the neighbour on which a swipe came to rest.
    SwipePager(TitleViewControllerInterface& title, std::vector<ScreenPtr> ring,
               std::function<void(const ScreenPtr&)> onSwipe);
    ~SwipePager() override;

    bool controllerAllowsSwipe(const ScreenPtr& screen) const;
    /// The screen is one that allows swiping.
    void install(const ScreenPtr& screen);
    /// Gives the middle screen's view back to the content area.
    void takeDown();

private:
    static constexpr int kLeft = 0;
    static constexpr int kMiddle = 1;
    static constexpr int kRight = 2;
    static constexpr int kPageCount = 3;

    ScreenPtr neighbour(const ScreenPtr& screen, int step) const;
    void scrollViewDidEndDecelerating();

    TitleViewControllerInterface& m_title;
    std::vector<ScreenPtr> m_ring;
    std::function<void(const ScreenPtr&)> m_onSwipe;
    std::shared_ptr<KTUI::ScrollView> m_container = std::make_shared<KTUI::ScrollView>();
    /// Holds the middle screen, which so keeps the origin that it has when it is shown alone.
    KTUI::ViewPtr m_subContainer;
    /// Null while the pager is down.
    std::array<ScreenPtr, kPageCount> m_pages;
};
