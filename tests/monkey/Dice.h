#pragma once

#include <iterator>
#include <random>
#include <vector>

namespace Testing {

/// Random choices that follow from a seed.
class Dice {
public:
    explicit Dice(unsigned seed) : m_engine(seed) {}

    /// Both ends are included.
    int between(int low, int high) { return std::uniform_int_distribution(low, high)(m_engine); }
    float within(float low, float high) { return std::uniform_real_distribution(low, high)(m_engine); }
    bool oneIn(int cases) { return between(1, cases) == 1; }

    template <typename Collection>
    const auto& oneOf(const Collection& choices) {
        return choices[between(0, static_cast<int>(std::size(choices)) - 1)];
    }

    /// An index, each as likely as its weight is large.
    size_t weighted(const std::vector<double>& weights) {
        return std::discrete_distribution<size_t>(weights.begin(), weights.end())(m_engine);
    }

private:
    std::mt19937 m_engine;
};

} // namespace Testing
