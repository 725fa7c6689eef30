#include "app/screens/map/ManeuverListPane.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/screens/map/ManeuverCell.h"
#include "app/stores/PrefsManager.h"

#include "KTUI/Theme.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSelectionDelaySeconds = 0.3;

} // namespace

ManeuverListPane::ManeuverListPane() {
    embedLayout("ManeuverListPane");
    m_table->rowCount = [this] { return rowCount(); };
    m_table->cellForRow = [this](int row) { return cellForRow(row); };
    m_table->shouldSelectRow = [this](int) { return shouldSelectRow(); };
    m_table->shouldDeselectRow = [](int) { return app().guidanceLayer()->isGuidanceManual(); };
    m_table->onSelectRow = [this](int row) { didSelectRow(row); };
    m_dayBackground = m_table->backgroundColor();
    setBackgroundColor(m_dayBackground);
}

void ManeuverListPane::setNight(bool night) {
    if (std::exchange(m_night, night) == night) {
        return;
    }
    showBackground();
    reload();
}

void ManeuverListPane::showBackground() {
    // By day the list's colour is its rows'. On a car's display, where the rows take only their own height, and in a
    // panel beneath other panes, the room beside them keeps the rows' colour at night too, so the list reads as one
    // panel rather than a band of rows between darker grounds.
    const KTUI::Color night = m_external || m_panel ? KTUI::Theme::kSurface : KTUI::Theme::kBackground;
    m_table->setBackgroundColor(m_night ? night : m_dayBackground);
    setBackgroundColor(m_table->backgroundColor());
}

void ManeuverListPane::setRoute(KTNav::Route* route) {
    m_route = route;
    // Only a maneuver chosen by hand stays chosen, so only then do Tab and the arrows work the list.
    m_table->setTabStop(app().guidanceLayer()->isGuidanceManual());
    reload();
}

void ManeuverListPane::setCurrentManeuver(KTNav::Maneuver* maneuver) {
    m_currentManeuver = maneuver;
    selectCurrentManeuver(true);
}

void ManeuverListPane::reload() {
    m_table->reloadData();
    // The spare room lies at the end away from the start, which the order of the list decides.
    fitWholeRows();
    selectCurrentManeuver(false);
}

void ManeuverListPane::setExternal(bool external) {
    m_external = external;
    showBackground();
    setNeedsLayout();
    reload();
}

void ManeuverListPane::setPanel(bool panel) {
    m_panel = panel;
    showBackground();
}

void ManeuverListPane::didAppear() {
    m_table->flashScrollIndicators();
    scheduleSelection();
}

void ManeuverListPane::layoutSubviews() {
    fitWholeRows();
    selectCurrentManeuver(false);
}

void ManeuverListPane::fitWholeRows() {
    if (!m_external) {
        return;
    }
    // A row cut by the edge of a car's display cannot be read in a glance, so the list takes only the room of whole
    // rows, at the end where the route starts; the pane's own colour, the list's, fills what is left over.
    const float rowHeight = m_table->rowHeight();
    const float roomInRows = std::max(1.0F, std::floor(height() / rowHeight));
    const auto rows = static_cast<float>(rowCount());
    const float tableHeight = std::min(height(), std::min(rows, roomInRows) * rowHeight);
    const bool firstOnTop = PrefsManager::get(PrefBooleanName::ManeuverListFirstOnTop);
    m_table->setFrame({0, firstOnTop ? 0 : height() - tableHeight, width(), tableHeight});
}

int ManeuverListPane::rowCount() const {
    return m_route && app().guidanceLayer()->isGuidanceActive() ? m_route->getManeuverCount() : 0;
}

int ManeuverListPane::inListOrder(int position) const {
    return PrefsManager::get(PrefBooleanName::ManeuverListFirstOnTop) ? position : rowCount() - 1 - position;
}

std::shared_ptr<KTUI::TableCell> ManeuverListPane::cellForRow(int row) {
    const auto cell = m_table->dequeue<ManeuverCell>("ManeuverCell");
    cell->setExternal(m_external);
    cell->setNight(m_night);
    cell->setManeuver(m_route->getManeuver(inListOrder(row)));
    return cell;
}

bool ManeuverListPane::shouldSelectRow() {
    if (app().guidanceLayer()->isGuidanceManual()) {
        return true;
    }
    scheduleSelection();
    return false;
}

void ManeuverListPane::didSelectRow(int row) const {
    playButtonSound();
    app().guidanceLayer()->setManeuver(inListOrder(row));
}

void ManeuverListPane::selectCurrentManeuver(bool animated) {
    if (!m_route || !m_currentManeuver) {
        return;
    }
    const int index = m_route->getManeuverIndex(m_currentManeuver);
    if (index >= 0 && index < rowCount() && m_route->getManeuver(index) == m_currentManeuver) {
        const int row = inListOrder(index);
        if (m_external) {
            m_table->selectRow(row, animated);
            m_table->setContentOffset(wholeRowsAround(row), animated);
        } else {
            m_table->selectRow(row, animated, KTUI::ScrollPosition::Middle);
        }
    }
}

KTUI::Point ManeuverListPane::wholeRowsAround(int row) const {
    const float rowHeight = m_table->rowHeight();
    const float middle = m_table->rectForRow(row).center().y - m_table->height() / 2;
    // Where the current row cannot stand in the very middle, the rows still to come get the extra one.
    const bool comingRowsBelow = PrefsManager::get(PrefBooleanName::ManeuverListFirstOnTop);
    const float rows = comingRowsBelow ? std::ceil(middle / rowHeight) : std::floor(middle / rowHeight);
    return m_table->clampedOffset({0, rows * rowHeight});
}

void ManeuverListPane::scheduleSelection() {
    if (!m_selectionTimer.isRunning()) {
        m_selectionTimer.once(kSelectionDelaySeconds, [this] { selectCurrentManeuver(true); });
    }
}
