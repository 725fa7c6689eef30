#include "tests/support/Isolation.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    Testing::isolateProcess();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
