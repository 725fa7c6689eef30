#pragma once

#include "tests/support/SampleTown.h"

#include <filesystem>

namespace Testing {

/// A map of two villages whose streets do not meet, for the local services: a larger one, and a smaller one some 450 m
/// east of it across the fields. Each is a ladder of two streets and their cross streets; a one-way road leads north
/// out of the middle of the larger to the edge of the map. The file lasts as long as the object.
class TwoVillages {
public:
    /// On the main street of the smaller village, some 530 m from the nearest street of the larger.
    static constexpr SampleTown::Point kEastVillage{47.0, 9.527};
    /// On the main street of the larger village.
    static constexpr SampleTown::Point kWestVillage{47.0, 9.505};
    /// In the fields north of both, some 3 km from every street.
    static constexpr SampleTown::Point kFields{47.03, 9.515};

    TwoVillages();
    ~TwoVillages();
    TwoVillages(const TwoVillages&) = delete;
    TwoVillages& operator=(const TwoVillages&) = delete;

    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
};

} // namespace Testing
