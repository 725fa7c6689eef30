#pragma once

#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace Testing {

/// Call before anything else in a program that runs tests.
inline void isolateProcess() {
    // Tests never reach the display, the sound card or the desktop of whoever runs them.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    // The desktop's input method and theme would be loaded into the toolkit, with buses and threads of their own.
    unsetenv("QT_IM_MODULE");
    unsetenv("QT_QPA_PLATFORMTHEME");
    // Nor do they depend on where that person lives, or on their proxy.
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("no_proxy", "*", 1);
}

/// Sets variables of the environment. Make it a fixture's first base, so that it comes before any base or member that
/// starts a thread: a thread that reads the environment while another changes it may crash.
struct EnvironmentSetting {
    explicit EnvironmentSetting(std::initializer_list<std::pair<const char*, const char*>> variables) {
        for (const auto& [name, value] : variables) {
            setenv(name, value, 1);
        }
    }
};

} // namespace Testing
