#pragma once

#include "tests/monkey/Dice.h"
#include "tests/monkey/Watchdog.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <deque>
#include <map>

namespace Testing {

/// Uses the whole application at random, in a world where services, network and receiver fail at random too. It
/// expects nothing but that the application survives, and finds every image and string that it asks for.
///
/// Each step is printed, as "step N: ...", before it is taken. The seed fixes the monkey's choices, but not the moment
/// at which other threads answer, so two long runs with one seed may part ways.
class MonkeyFixture : public WholeAppFixture {
protected:
    /// Seed and number of steps are those of VELM_MONKEY_SEED and VELM_MONKEY_STEPS, or else those of a short run.
    MonkeyFixture();

    /// Starts the application and takes the steps, up to the first failure.
    void play();

private:
    void takeStep();
    void note(const std::string& what) const;
    void letWorkersAnswer();
    void paint();

    // MonkeyHands.cpp: what the user does.
    void tapControl();
    void tapAnywhere();
    void tapTwoInHaste();
    void drag();
    void pinch();
    void turnWheel();
    void type();
    void pressKey();
    void rotate();
    /// The middle of something that takes a tap, the more likely the less often it was chosen. Notes the choice.
    KTUI::Point chooseControl();
    /// Counts a choice. One that is made for the first time makes those that led to it more likely again.
    void remember(const std::string& identity);
    KTUI::Point anyPoint();

    // MonkeyWorld.cpp: what happens to the user.
    void drive();
    void moveElsewhere();
    void changeAccuracy();
    void letTimePass();
    void spoilService();
    void holdAnswers();
    void mendServices();
    void changeNetwork();
    void openLink();
    void visitBackground();
    void plugExternalScreen();
    void launchAgain();
    void reinstall();
    /// Like a machine too busy to run the application meanwhile: each timer that is overdue fires once.
    static void skip(int durationMs);

    const int m_seed;
    const int m_stepCount;
    int m_step = 0;
    /// The step at which the answers that the server holds are let go.
    std::optional<int> m_releaseStep;
    std::map<std::string, int> m_timesChosen;
    std::deque<std::string> m_lastChoices;
    Dice m_dice;
    Watchdog m_watchdog;
};

} // namespace Testing
