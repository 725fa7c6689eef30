#pragma once

#include "tests/fuzz/targets/Target.h"
#include "tests/support/Isolation.h"
#include "tests/support/services/ServicesFixture.h"

namespace Fuzz {

/// The application, without screens, in which the targets run. An address that an input names reaches no other machine.
class FuzzFixture : private Testing::EnvironmentSetting, public Testing::ServicesFixture {
protected:
    FuzzFixture();

    /// After launch(). What the input makes the application log is not shown.
    static void feed(const Target& target, Bytes bytes);
};

} // namespace Fuzz
