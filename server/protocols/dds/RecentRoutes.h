#pragma once

#include "server/base/Geo.h"

#include <deque>
#include <mutex>
#include <string>

namespace Services::Dds {

/// The last routes handed out, by identifier, for traffic searches along them. Any thread may use it.
class RecentRoutes {
public:
    /// Returns the route's identifier.
    std::string remember(Line line);
    /// Empty for a route that is forgotten.
    Line find(const std::string& identifier) const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::pair<std::string, Line>> m_routes;
};

} // namespace Services::Dds
