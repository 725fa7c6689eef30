#include <cstdlib>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    // Tests never reach the display, the sound card or the desktop of whoever runs them.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);

    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
