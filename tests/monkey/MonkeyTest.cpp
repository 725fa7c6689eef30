#include "tests/monkey/MonkeyFixture.h"

namespace Testing {
namespace {

using Monkey = MonkeyFixture;

TEST_F(Monkey, CannotBreakTheTablet) {
    play();
}

TEST_F(Monkey, CannotBreakThePhone) {
    usePhone();
    play();
}

} // namespace
} // namespace Testing
