#pragma once

#include "KTAudio/AudioManager.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "tests/support/nav/NavFixture.h"

namespace Testing {

/// The libraries whose settings the stores keep.
class StoresFixture : public NavFixture {
protected:
    StoresFixture() {
        KTAudio::AudioManager::initialize(config);
        KTNav::GuidanceManager::initialize(config);
    }

    ~StoresFixture() override {
        KTNav::GuidanceManager::shutdown();
        KTAudio::AudioManager::shutdown();
    }
};

} // namespace Testing
