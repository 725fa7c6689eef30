#include "app/tablet/SwipePager.h"

#include "app/screens/base/ManagedViewController.h"

#include <algorithm>

SwipePager::SwipePager(TitleViewControllerInterface& title, std::vector<ScreenPtr> ring,
                       std::function<void(const ScreenPtr&)> onSwipe)
    : m_title(title), m_ring(std::move(ring)), m_onSwipe(std::move(onSwipe)),
      m_subContainer(m_container->add<KTUI::View>()) {
    m_container->setName("swipeContainer");
    m_container->setOwner(this);
    m_container->setPagingEnabled(true);
    m_container->setShowsScrollIndicators(false);
    m_container->onDidEndDecelerating = [this] { scrollViewDidEndDecelerating(); };
}

SwipePager::~SwipePager() {
    m_container->removeFromSuperview();
}

bool SwipePager::controllerAllowsSwipe(const ScreenPtr& screen) const {
    return std::ranges::count(m_ring, screen) > 0;
}

ScreenPtr SwipePager::neighbour(const ScreenPtr& screen, int step) const {
    const auto index = std::ranges::find(m_ring, screen) - m_ring.begin();
    const auto count = std::ssize(m_ring);
    return m_ring[(index + count + step) % count];
}

void SwipePager::install(const ScreenPtr& screen) {
    m_pages = {neighbour(screen, -1), screen, neighbour(screen, 1)};
    const KTUI::Rect area = m_title.contentView()->bounds();
    m_title.addContentView(m_container);
    m_container->setContentSize({kPageCount * area.width, area.height});
    m_container->setContentOffset({area.width, 0});
    m_subContainer->setFrame(area.moved({area.width, 0}));
    m_subContainer->addSubview(screen->view());
    screen->view()->setFrame(m_subContainer->bounds());
    for (const int page : {kLeft, kRight}) {
        const KTUI::ViewPtr view = m_pages[page]->view();
        m_container->addSubview(view);
        view->setFrame(area.moved({page * area.width, 0}));
        view->setHidden(false);
        m_pages[page]->setVisible(true);
    }
}

void SwipePager::takeDown() {
    const auto pages = std::exchange(m_pages, {});
    if (!pages[kMiddle]) {
        return;
    }
    m_title.addContentView(pages[kMiddle]->view());
    for (const int page : {kLeft, kRight}) {
        pages[page]->setVisible(false);
        pages[page]->view()->removeFromSuperview();
    }
    m_title.removeContentView(m_container);
}

void SwipePager::scrollViewDidEndDecelerating() {
    const float x = m_container->contentOffset().x;
    for (const int page : {kLeft, kRight}) {
        if (const ScreenPtr target = m_pages[page]; target && x == page * m_container->width()) {
            m_onSwipe(target);
            return;
        }
    }
}
