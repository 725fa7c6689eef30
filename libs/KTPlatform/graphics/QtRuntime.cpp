#include "KTPlatform/graphics/QtRuntime.h"

#include <clocale>
#include <mutex>

#include <QGuiApplication>

namespace KTPlatform {
namespace {

const char* const kPlatformVariable = "QT_QPA_PLATFORM";

} // namespace

bool hasDisplay() {
    static const bool found = !qEnvironmentVariableIsEmpty(kPlatformVariable) ||
                              !qEnvironmentVariableIsEmpty("DISPLAY") ||
                              !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return found;
}

void startQt() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (QCoreApplication::instance()) {
            return;
        }
        if (!hasDisplay()) {
            qputenv(kPlatformVariable, "offscreen");
        }
        static char name[] = "velm";
        static char* arguments[] = {name, nullptr};
        static int argumentCount = 1;
        // Never destroyed: workers may still be drawing text while the process ends.
        new QGuiApplication(argumentCount, arguments);
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // Qt has just taken the user's locale, in which coordinates might be written with commas.
        std::setlocale(LC_NUMERIC, "C");
    });
}

} // namespace KTPlatform

#if __has_feature(thread_sanitizer)
/// The font library publishes its lock with atomics of its own, which the race checker, not built into it, cannot see;
/// Qt's own lock on its font tables is hidden from it alike.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig\n";
}
#endif
