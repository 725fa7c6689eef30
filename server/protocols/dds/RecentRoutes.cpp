#include "server/protocols/dds/RecentRoutes.h"

#include "server/base/Digests.h"

namespace Services::Dds {
namespace {

constexpr size_t kRoutesKept = 100;

} // namespace

std::string RecentRoutes::remember(Line line) {
    const std::lock_guard lock(m_mutex);
    if (m_routes.size() == kRoutesKept) {
        m_routes.pop_front();
    }
    return m_routes.emplace_back(randomToken(), std::move(line)).first;
}

Line RecentRoutes::find(const std::string& identifier) const {
    const std::lock_guard lock(m_mutex);
    for (const auto& route : m_routes) {
        if (route.first == identifier) {
            return route.second;
        }
    }
    return {};
}

} // namespace Services::Dds
