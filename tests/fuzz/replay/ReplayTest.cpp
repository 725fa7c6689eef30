#include "tests/fuzz/targets/FuzzFixture.h"

#include <iostream>

namespace Fuzz {
namespace {

using Replay = FuzzFixture;

TEST_F(Replay, EverySeedAndEveryKeptFindingIsReadWithoutHarm) {
    const std::filesystem::path inputs = VELM_FUZZ_INPUTS;
    launch();
    for (const Target& target : targets()) {
        for (const auto& file : std::filesystem::directory_iterator(inputs / target.name)) {
            // A crash leaves no other trace of the input.
            std::cout << target.name << '/' << file.path().filename().string() << std::endl;
            feed(target, readFile(file.path()));
        }
    }
    for (const auto& folder : std::filesystem::directory_iterator(inputs)) {
        EXPECT_TRUE(findTarget(folder.path().filename().string())) << folder.path() << " belongs to no target";
    }
}

} // namespace
} // namespace Fuzz
