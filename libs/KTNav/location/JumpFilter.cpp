#include "KTNav/location/JumpFilter.h"

#include <algorithm>

#include "KTCore/system/Console.h"
#include "KTCore/system/Time.h"

namespace KTNav {

namespace {

/// Faster than any vehicle on a road: the fastest cars reach about 140 m/s, and only on a test track.
constexpr double kFastestRoadMetresPerSecond = 150.0;
/// A receiver's first fixes after a cold start can lie kilometres from where it settles, and a guess from a distant
/// mast tens of kilometres, whatever accuracy they claim: a fix this near to the last is left to guidance, so that
/// only the impossible is held.
constexpr double kScatterMetres = 50'000.0;
constexpr double kMillisecondsPerSecond = 1000.0;

} // namespace

bool JumpFilter::canReach(const Anchor& from, const Anchor& to) {
    // A timestamp that runs back says nothing about the time passed.
    const int elapsedMs = std::max(0, KTCore::millisecondsBetween(from.timestampMs, to.timestampMs));
    const double reachMetres = kFastestRoadMetresPerSecond * elapsedMs / kMillisecondsPerSecond + kScatterMetres;
    return from.point.calcDistance(to.point) <= reachMetres;
}

bool JumpFilter::accept(const Location& fix) {
    const Anchor anchor{fix.getPoint(), fix.getTimestamp()};
    if (!m_taken.point.isValid() || canReach(m_taken, anchor)) {
        take(anchor);
        return true;
    }
    const bool agrees = m_held.point.isValid() && canReach(m_held, anchor);
    m_agreeingCount = agrees ? m_agreeingCount + 1 : 1;
    m_held = anchor;
    if (m_agreeingCount >= kAgreeingFixesToMove) {
        take(anchor);
        return true;
    }
    if (m_agreeingCount == 1) {
        KTCore::Console::print("KTNav", "Holding back a fix %.0f m from the last, farther than a car could have gone",
                               m_taken.point.calcDistance(anchor.point));
    }
    return false;
}

void JumpFilter::take(const Anchor& anchor) {
    m_taken = anchor;
    m_held = Anchor();
    m_agreeingCount = 0;
}

void JumpFilter::reset() {
    *this = JumpFilter();
}

} // namespace KTNav
