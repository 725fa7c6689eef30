#pragma once

#include <string_view>
#include <vector>

namespace Fuzz {

using Bytes = std::string_view;

/// One way by which outside bytes enter the application. Its inputs lie in tests/fuzz/inputs/<name>.
struct Target {
    std::string_view name;
    /// Reads the bytes, inside a FuzzFixture, and uses the result as its callers would. Refusing them is no fault;
    /// a crash, a hang, a sanitizer's report or a failed expectation is.
    void (*read)(Bytes bytes);
};

using Targets = std::vector<Target>;

const Targets& targets();
/// Null when there is none of that name.
const Target* findTarget(std::string_view name);

// The sections of the table.
Targets fileTargets();
Targets navigationTargets();
Targets applicationTargets();
Targets serverTargets();

} // namespace Fuzz
