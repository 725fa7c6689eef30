#include "tests/support/guidance/GuidanceFixture.h"

#include "KTAudio/AudioManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/RouteCalculator.h"
#include "KTNav/location/LocationManager.h"
#include "KTNetwork/NetworkManager.h"
#include "KTPlatform/Reachability.h"

#include <algorithm>
#include <sstream>

namespace Testing {

using namespace KTNav;

namespace {

/// Blanks are not heard, and the pieces of a phrase bring their own.
std::string withSingleBlanks(const std::string& text) {
    std::istringstream words(text);
    std::string tidy;
    for (std::string word; words >> word;) {
        tidy += (tidy.empty() || word == "," ? "" : " ") + word;
    }
    return tidy;
}

} // namespace

GuidanceFixture::GuidanceFixture(std::string_view configuration) : NavFixture(configuration) {
    KTNetwork::NetworkManager::initialize();
    EXPECT_EQ(KTAudio::AudioManager::initialize(config), 0);
    EXPECT_EQ(Manager::initialize(config), 0);
    EXPECT_EQ(TestAudio::useStandardVoice(), 0);
    Manager::getRouteCalculator()->setProvider(provider);
    LocationManager::enableType(Location::Type::Sensor, true);

    audio.setListener([this](const std::string& text) {
        m_prompts.push_back({withSingleBlanks(text), Manager::getGuidanceInfo()->getDistanceToManeuver()});
    });
    for (int id = EVENT_LOCATION_CHANGED; id <= EVENT_VOICE_GUIDANCE_ENABLED_CHANGED; ++id) {
        m_listener.on(id, [this, id](long param1, long param2) { m_events.push_back({id, param1, param2}); });
    }
}

GuidanceFixture::~GuidanceFixture() {
    Manager::shutdown();
    KTAudio::AudioManager::shutdown();
    KTNetwork::NetworkManager::shutdown();
}

void GuidanceFixture::plan(const Stretches& stretches, Route::Type type) {
    RouteCalculator& request = *Manager::getRouteCalculator();
    request.setOrigin(kStartPoint);
    request.setOptions({.m_type = type});
    request.clearWaypoints();
    const auto planned = route(stretches);
    for (int index = 0; index < planned->getWaypointCount(); ++index) {
        request.addWaypoint(planned->getWaypoint(index).getAddress());
    }
    provider->answer(stretches);
}

void GuidanceFixture::depart(const Stretches& stretches, unsigned int flags, Route::Type type) {
    receiver.standAt(kStartPoint);
    plan(stretches, type);
    ASSERT_EQ(Manager::startGuidance(flags), 0);
    settle();
    ASSERT_EQ(Manager::getState(), Manager::State::Guiding);
    finishSpeaking();
    m_prompts.clear();
}

void GuidanceFixture::drive(const Stretches& stretches, double metresPerSecond) {
    for (const Stretch& stretch : stretches) {
        for (double remaining = stretch.metres; remaining > 0; remaining -= metresPerSecond) {
            settle();
            receiver.driveAlong({toward(stretch.headingDegrees, std::min(remaining, metresPerSecond))},
                                metresPerSecond);
        }
    }
    settle();
}

void GuidanceFixture::finishSpeaking() {
    runUntil([] { return !Manager::isVoicePlaying(); });
}

void GuidanceFixture::setReachable(bool reachable) {
    using KTPlatform::Reachability::Link;
    KTPlatform::Reachability::setOverride(reachable ? Link::Broadband : Link::None);
    advance(0);
}

std::vector<Prompt> GuidanceFixture::takePrompts() {
    return std::exchange(m_prompts, {});
}

std::vector<std::string> GuidanceFixture::takeWords() {
    std::vector<std::string> words;
    for (const Prompt& prompt : takePrompts()) {
        words.push_back(prompt.words);
    }
    return words;
}

std::vector<Event> GuidanceFixture::takeEvents(std::initializer_list<int> ids) {
    std::erase_if(m_events, [&](const Event& event) { return std::count(ids.begin(), ids.end(), event.id) == 0; });
    return std::exchange(m_events, {});
}

} // namespace Testing
