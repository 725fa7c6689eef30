#pragma once

#include "tests/support/wholeapp/DrivingFixture.h"

#include <gmock/gmock.h>

namespace Testing {

/// A user who takes the tablet from launch to arrival. A journey asserts only what is shown and what is spoken.
class Journey : public DrivingFixture {
protected:
    enum class Way { Driving, Simulated, OnFoot, Manual };

    using DrivingFixture::DrivingFixture;

    /// Through the main menu.
    void openGoTo(const std::string& entry);
    /// Waits for the destination screen, and asks to be guided. What comes of it is the caller's to await.
    void navigate(Way way = Way::Driving);
    /// Types the place's coordinates, and navigates.
    void askTheWayTo(const SampleTown::Point& place, Way way = Way::Driving);
    /// The same, until the map shows guidance.
    void setOutFor(const SampleTown::Point& place, Way way = Way::Driving);
    void addStop(const SampleTown::Point& place);
    void awaitGuidance();

    /// Drives the rest of the way, and expects the arrival to be shown and spoken.
    void driveToTheEnd(double metresPerSecond = TestReceiver::kTownSpeedMetresPerSecond);
    void expectArrival();
    /// Presses the stop button, and expects the plain map.
    void stop();

    bool hasReception = true;
};

} // namespace Testing
