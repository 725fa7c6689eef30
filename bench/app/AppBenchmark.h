#pragma once

#include "KTUI/Canvas.h"
#include "bench/app/VirtualScreen.h"
#include "tests/support/wholeapp/DrivingFixture.h"

/// Each measurement wants an object of its own. The fixture's application prepares a home, in which the built program
/// is then measured from outside; only the soak measures the fixture's. They throw when the figure would be false.
class AppBenchmark : public Testing::DrivingFixture {
public:
    using Figures = std::vector<std::pair<const char*, double>>;
    /// What the program takes while it is measured.
    struct Load {
        double cpuPercent = 0;
        double residentMegabytes = 0;
        bool screenChanged = false;
    };

    /// With this argument, the benchmark's program must show the empty window.
    static constexpr const char* kEmptyWindowOption = "--empty-window";

    /// The services serve that map, or else the sample town. The user stands in its middle.
    explicit AppBenchmark(const std::filesystem::path& map = {});
    ~AppBenchmark() override { terminate(); }

    /// From the start of the process until the map is drawn whole and a tap would be taken: the medians of several
    /// launches from a home that has been used once, and of several with neither cached tiles nor warm services.
    Figures measureLaunch();
    /// Resting on the flat map.
    Figures measureIdle();
    /// On a resumed route in 3D, with a receiver's log played in real time: driving at a town's speed, and standing.
    Figures measureGuiding();
    Figures measureStanding();
    /// Trips all over the sample town, on the test clock. The map draws and paints a stated share of its frames.
    Figures measureSoak();

private:
    void TestBody() override {}

    std::vector<std::string> command(const std::string& position) const;
    /// "LAT,LON".
    std::string middle() const;
    void startInTheMiddle();
    Load measureOnRoute(double metresPerSecond);
    /// Returns the mean memory in use over the last stretch, in megabytes.
    double driveAround(std::chrono::seconds duration, std::chrono::seconds lastStretch);
    void drawFrame(KTUI::Canvas& screen);

    const bool m_inTown;
    size_t m_trips = 0;
    size_t m_frames = 0;
};
