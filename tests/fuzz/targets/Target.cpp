#include "tests/fuzz/targets/Target.h"

namespace Fuzz {

const Targets& targets() {
    static const Targets all = [] {
        Targets joined;
        for (const Targets& section : {fileTargets(), navigationTargets(), applicationTargets(), serverTargets()}) {
            joined.insert(joined.end(), section.begin(), section.end());
        }
        return joined;
    }();
    return all;
}

const Target* findTarget(std::string_view name) {
    for (const Target& target : targets()) {
        if (target.name == name) {
            return &target;
        }
    }
    return nullptr;
}

} // namespace Fuzz
