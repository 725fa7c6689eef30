#include "KTUI/internal/WindowPlace.h"

#include "KTCore/Errors.h"
#include "KTCore/config/Config.h"
#include "KTCore/file/File.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/system/Console.h"

#include <string>

namespace KTUI {

namespace {

const char* const kFileName = "window.ini";
const char* const kGroup = "window";

} // namespace

std::optional<WindowPlace> WindowPlace::load() {
    if (!KTCore::File::doesExist(KTCore::File::Root::Documents, kFileName)) {
        return std::nullopt;
    }
    const auto config =
        KTCore::adoptRef(KTCore::Config::create(KTCore::Path(KTCore::File::Root::Documents, kFileName)));
    if (!config) {
        return std::nullopt;
    }
    const Rect frame(
        static_cast<float>(config->getInt32(kGroup, "x")), static_cast<float>(config->getInt32(kGroup, "y")),
        static_cast<float>(config->getInt32(kGroup, "width")), static_cast<float>(config->getInt32(kGroup, "height")));
    if (frame.width <= 0 || frame.height <= 0) {
        return std::nullopt;
    }
    return WindowPlace{frame, config->getBool(kGroup, "fullscreen")};
}

void WindowPlace::save() const {
    const auto config = KTCore::adoptRef(KTCore::Config::create(static_cast<KTCore::Stream*>(nullptr)));
    const auto set = [&](const char* key, float value) {
        config->setString(kGroup, key, std::to_string(static_cast<int>(std::lround(value))).c_str());
    };
    set("x", frame.x);
    set("y", frame.y);
    set("width", frame.width);
    set("height", frame.height);
    config->setString(kGroup, "fullscreen", fullscreen ? "true" : "false");
    if (config->save(KTCore::Path(KTCore::File::Root::Documents, kFileName), KTCore::Config::Format::INI) !=
        KTCore::ERROR_NONE) {
        KTCore::Console::printError("KTUI", "Couldn't write %s", kFileName);
    }
}

} // namespace KTUI
