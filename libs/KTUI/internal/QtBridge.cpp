#include "KTUI/internal/QtBridge.h"

#include <QGuiApplication>

#include <clocale>
#include <mutex>

namespace KTUI {

namespace {

constexpr const char* kPlatformVariable = "QT_QPA_PLATFORM";

QFont::Weight toQt(Font::Weight weight) {
    switch (weight) {
    case Font::Weight::Medium:
        return QFont::Medium;
    case Font::Weight::Bold:
        return QFont::Bold;
    case Font::Weight::Regular:
        break;
    }
    return QFont::Normal;
}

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

QFont toQt(const Font& font) {
    startQt();
    QFont result(QStringList{QStringLiteral("Roboto")});
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size))));
    result.setWeight(toQt(font.weight));
    result.setItalic(font.italic);
    // Unhinted text has the same proportions at every scale, so what was measured in points fits when painted.
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setStyleStrategy(QFont::NoSubpixelAntialias);
    return result;
}

} // namespace KTUI
