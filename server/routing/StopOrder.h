#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace Services {

/// The cheapest order in which to visit places 1 to count - 2 on the way from place 0 to place count - 1. The result
/// lists the places after the first. With too many places to try every order, they are taken as they are numbered.
std::vector<size_t> cheapestOrder(size_t count, const std::function<double(size_t from, size_t to)>& costBetween);

} // namespace Services
