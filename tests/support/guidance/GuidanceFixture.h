#pragma once

#include "KTCore/event/EventListener.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "tests/support/audio/TestAudio.h"
#include "tests/support/guidance/ScriptedProvider.h"
#include "tests/support/nav/NavFixture.h"

#include <gmock/gmock.h>

#include <ostream>

namespace Testing {

/// One utterance, and how far the current maneuver was when it began.
struct Prompt {
    std::string words;
    double metresToManeuver = 0;

    friend std::ostream& operator<<(std::ostream& output, const Prompt& prompt) {
        return output << '\n' << prompt.words << " (" << prompt.metresToManeuver << " m)";
    }
};

struct Event {
    int id = 0;
    long param1 = 0;
    long param2 = 0;

    bool operator==(const Event&) const = default;
    friend std::ostream& operator<<(std::ostream& output, const Event& event) {
        return output << event.id << '(' << event.param1 << ", " << event.param2 << ')';
    }
};

/// Guidance with the real managers and the standard voice, a scripted route provider, and the receiver switched on but
/// still without a fix.
class GuidanceFixture : public NavFixture {
protected:
    using Manager = KTNav::GuidanceManager;

    explicit GuidanceFixture(std::string_view configuration = {});
    ~GuidanceFixture() override;

    /// Fills in the request for these stretches, from the start point, and lines up their route as the answer.
    void plan(const Stretches& stretches, KTNav::Route::Type type = KTNav::Route::Type::Fastest);
    /// Stands at the start point with a good signal, starts guidance, and waits for the route and the opening words,
    /// which are then forgotten.
    void depart(const Stretches& stretches, unsigned int flags = 0,
                KTNav::Route::Type type = KTNav::Route::Type::Fastest);
    /// Drives as the receiver does, but lets a route calculation end before the next fix.
    void drive(const Stretches& stretches, double metresPerSecond);
    void finishSpeaking();
    void setReachable(bool reachable);

    /// What has been said since the last call of either.
    std::vector<Prompt> takePrompts();
    std::vector<std::string> takeWords();
    /// Those of the navigation events since the last call that have one of the ids.
    std::vector<Event> takeEvents(std::initializer_list<int> ids);

    KTCore::ObjectRef<ScriptedProvider> provider = KTCore::makeRef<ScriptedProvider>();
    TestAudio audio;

private:
    std::vector<Prompt> m_prompts;
    std::vector<Event> m_events;
    KTCore::EventListener m_listener;
};

} // namespace Testing
