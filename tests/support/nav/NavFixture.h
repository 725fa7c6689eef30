#pragma once

#include <string_view>

#include "KTCore/config/Config.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/nav/TestReceiver.h"

namespace Testing {

/// The core and the navigation library started, the bundle mounted, and a test receiver in place of the machine's.
/// The sensor is still off, and no other manager runs.
class NavFixture : public CoreFixture {
protected:
    /// The configuration is XML or INI text.
    explicit NavFixture(std::string_view configuration = {});
    ~NavFixture() override;

    KTCore::ObjectRef<KTCore::Config> config;
    TestReceiver receiver;
};

} // namespace Testing
