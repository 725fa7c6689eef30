#include "tests/support/wholeapp/WholeAppFixture.h"

namespace {

using Menus = Testing::WholeAppFixture;

TEST_F(Menus, LeadToTheMap) {
    usePhone();
    start();
    ui.tap("menuButton");
    ui.tap("Map");
    EXPECT_TRUE(flow().activeControllerIsMainMap());
}

} // namespace
