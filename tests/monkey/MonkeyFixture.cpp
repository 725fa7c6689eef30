#include "tests/monkey/MonkeyFixture.h"

#include "KTPlatform/RunLoop.h"

#include <cstdlib>
#include <iostream>

namespace Testing {

namespace {

constexpr int kShortRunSeed = 1;
constexpr int kShortRunSteps = 100;
constexpr int kStepsPerPicture = 10;
/// One step in so many follows the last without waiting for what that one has asked for.
constexpr int kStepsPerImpatience = 4;

int setting(const char* variable, int fallback) {
    const char* value = std::getenv(variable);
    return value ? std::stoi(value) : fallback;
}

} // namespace

MonkeyFixture::MonkeyFixture()
    : m_seed(setting("VELM_MONKEY_SEED", kShortRunSeed)), m_stepCount(setting("VELM_MONKEY_STEPS", kShortRunSteps)),
      m_dice(m_seed) {}

void MonkeyFixture::play() {
    SCOPED_TRACE("seed " + std::to_string(m_seed));
    note("start with seed " + std::to_string(m_seed));
    start();
    while (m_step < m_stepCount && !HasFailure()) {
        ++m_step;
        m_watchdog.feed();
        takeStep();
        if (m_releaseStep && m_step >= *m_releaseStep) {
            mendServices();
        }
        if (!m_dice.oneIn(kStepsPerImpatience) && !m_releaseStep) {
            letWorkersAnswer();
        }
        if (m_dice.oneIn(kStepsPerPicture)) {
            paint();
        }
        if (ui.application().isQuitting()) {
            launchAgain();
        }
    }
    EXPECT_FALSE(HasFailure()) << "After step " << m_step << ", on this screen:\n" << ui.dump();
    note("terminate");
}

void MonkeyFixture::takeStep() {
    struct Habit {
        double weight;
        void (MonkeyFixture::*act)();
    };
    static constexpr Habit kHabits[] = {
        {520, &MonkeyFixture::tapControl},    {40, &MonkeyFixture::tapAnywhere},
        {50, &MonkeyFixture::tapTwoInHaste},  {60, &MonkeyFixture::drag},
        {10, &MonkeyFixture::pinch},          {10, &MonkeyFixture::turnWheel},
        {70, &MonkeyFixture::type},           {15, &MonkeyFixture::pressKey},
        {25, &MonkeyFixture::rotate},         {80, &MonkeyFixture::drive},
        {8, &MonkeyFixture::moveElsewhere},   {4, &MonkeyFixture::changeAccuracy},
        {40, &MonkeyFixture::letTimePass},    {20, &MonkeyFixture::spoilService},
        {8, &MonkeyFixture::holdAnswers},     {8, &MonkeyFixture::mendServices},
        {4, &MonkeyFixture::changeNetwork},   {12, &MonkeyFixture::openLink},
        {8, &MonkeyFixture::visitBackground}, {3, &MonkeyFixture::plugExternalScreen},
        {2, &MonkeyFixture::launchAgain},     {1, &MonkeyFixture::reinstall},
    };
    std::vector<double> weights;
    for (const Habit& habit : kHabits) {
        weights.push_back(habit.weight);
    }
    (this->*kHabits[m_dice.weighted(weights)].act)();
}

void MonkeyFixture::note(const std::string& what) const {
    std::cout << "step " << m_step << ": " << what << std::endl;
}

// Unlike settle(), this gives up: a download of maps may go on for hundreds of steps.
void MonkeyFixture::letWorkersAnswer() {
    constexpr int kMostRounds = 20;
    constexpr int kRoundMs = 5;
    advance(1);
    for (int round = 0; round < kMostRounds && !KTPlatform::RunLoop::isIdle(); ++round) {
        KTPlatform::RunLoop::waitForWork(kRoundMs);
        advance(1);
    }
}

void MonkeyFixture::paint() {
    ui.window().takeDamage();
    ui.window().snapshot();
    KTUI::send(ui.application().externalWindow(), &KTUI::Window::snapshot);
}

} // namespace Testing
