#include "tests/support/guidance/ScriptedProvider.h"

#include "KTCore/Errors.h"

#include <algorithm>

namespace Testing {

using namespace KTNav;

void ScriptedProvider::answer(Stretches stretches, std::vector<int> stopOrder) {
    const std::lock_guard lock(m_mutex);
    m_answers.push_back({KTCore::ERROR_NONE, std::move(stretches), std::move(stopOrder)});
}

void ScriptedProvider::fail(int error) {
    const std::lock_guard lock(m_mutex);
    m_answers.push_back({error, {}, {}});
}

std::vector<ScriptedProvider::Request> ScriptedProvider::requests() const {
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

int ScriptedProvider::calculateRoute(const GeoPoint& origin, const StopList& stops, const Route::Options& options,
                                     int* stopOrder, Route** route) {
    const std::lock_guard lock(m_mutex);
    Request& request = m_requests.emplace_back(Request{origin, {}, options});
    for (const auto& stop : stops) {
        request.stops.push_back(stop->getPoint());
    }
    if (m_answers.empty()) {
        return KTCore::ERROR_NO_ROUTE;
    }
    const Answer next = std::move(m_answers.front());
    m_answers.pop_front();
    if (next.error == KTCore::ERROR_NONE) {
        std::copy(next.stopOrder.begin(), next.stopOrder.end(), stopOrder);
        *route = providerRoute(next.stretches, origin).detach();
    }
    return next.error;
}

} // namespace Testing
