#include "KTCore/Core.h"

#include "KTCore/Errors.h"
#include "KTCore/asset/StringTable.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/file/ArchiveManager.h"
#include "KTCore/system/Console.h"
#include "KTCore/system/Platform.h"
#include "KTCore/task/TaskThreadPool.h"

namespace KTCore {

bool initialize() {
    Console::initialize();
    TaskThreadPool::initialize();
    if (!ArchiveManager::initialize() || !EventManager::initialize()) {
        return false;
    }
    StringTable::unloadAll();
    return Platform_initialize() == ERROR_NONE;
}

void shutdown() {
    // Events go first, so that none arrives while services are leaving; the log last, so that they can still use it.
    EventManager::shutdown();
    ArchiveManager::shutdown();
    Platform_shutdown();
    TaskThreadPool::shutdown();
    Console::shutdown();
}

String getVerboseVersionString() {
    constexpr const char* kPlatformName = "Linux";
    return String::formatted("%s %s", kPlatformName, getVersionString().c_str());
}

} // namespace KTCore
