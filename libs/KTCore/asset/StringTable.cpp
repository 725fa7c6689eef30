#include "KTCore/asset/StringTable.h"

#include "KTCore/asset/AssetManager.h"
#include "KTCore/asset/StringTableSQLite3.h"
#include "KTCore/asset/StringTableXML.h"
#include "KTCore/asset/StringTemplate.h"

#include <algorithm>
#include <mutex>

namespace KTCore {
namespace {

constexpr const char* kKind = "StringTable";
constexpr const char* kFolder = "strings";

struct Registry {
    /// Recursive, because a table loads its base.
    std::recursive_mutex mutex;
    AssetManager assets;
};

/// Never destroyed: a worker may still look a text up while the process ends.
Registry& registry() {
    static auto* instance = new Registry;
    return *instance;
}

} // namespace

ObjectRef<StringTable> StringTable::find(const char* tableName) {
    std::lock_guard lock(registry().mutex);
    return registry().assets.load<StringTable>(kKind, tableName);
}

void StringTable::unloadAll() {
    const auto loader = makeRef<AssetLoader>();
    loader->addFilter(kFolder, "xml", ktObjectAllocatorTyped<StringTableXML>, AssetLoader::Cached, 0);
    loader->addFilter("", "xml", ktObjectAllocatorTyped<StringTableXML>, AssetLoader::Cached, 0);
    loader->addFilter(kFolder, "db", ktObjectAllocatorTyped<StringTableSQLite3>, AssetLoader::Cached, 0);
    loader->addFilter("", "db", ktObjectAllocatorTyped<StringTableSQLite3>, AssetLoader::Cached, 0);

    std::lock_guard lock(registry().mutex);
    registry().assets.clear();
    registry().assets.registerLoader(kKind, loader);
}

String StringTable::argumentToString(StringTable* table, const char* text, int argc, const char* const* argv) {
    return StringTemplate::expand(table, text ? text : "", {argv, static_cast<size_t>(std::max(argc, 0))});
}

String StringTable::getString(const char* id, int argc, const char* const* argv) {
    return StringTemplate::limitedStep([&] { return _getString(id ? id : "", argc, argv); });
}

String String::load(const char* table, const char* identifier, int argumentCount, const char* const* arguments) {
    if (!table) {
        return StringTable::argumentToString(nullptr, identifier, argumentCount, arguments);
    }
    const ObjectRef<StringTable> found = StringTable::find(table);
    return found ? found->getString(identifier, argumentCount, arguments) : String();
}

} // namespace KTCore
