#pragma once

#include "bench/app/VirtualScreen.h"
#include "tests/support/wholeapp/DrivingFixture.h"

/// Each measurement wants an object of its own. The fixture's application prepares a home, in which the built program
/// is then measured from outside; only the soak measures the fixture's. They throw when the figure would be false.
class AppBenchmark : public Testing::DrivingFixture {
public:
    using Figures = std::vector<std::pair<const char*, double>>;

    /// With this argument, the benchmark's program must show the empty window.
    static constexpr const char* kEmptyWindowOption = "--empty-window";

    ~AppBenchmark() override { terminate(); }

    /// From the start of the process until the screen looks as it will stay: the medians of several launches.
    Figures measureLaunch();
    Figures measureIdle();
    /// On a resumed route, with a receiver's log played in real time.
    Figures measureGuiding();
    /// Trips all over the sample town, on the test clock. The map draws some frames every few minutes.
    Figures measureSoak();

private:
    void TestBody() override {}

    std::vector<std::string> command(const std::string& position) const;
    /// Returns the memory in use at the end, in megabytes.
    double driveAround(std::chrono::seconds duration);

    size_t m_trips = 0;
};
