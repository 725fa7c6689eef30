#include "KTCore/asset/AssetManager.h"

#include <utility>

namespace KTCore {

AssetManager::~AssetManager() {
    clear();
}

bool AssetManager::registerLoader(const char* kind, AssetLoader* loader) {
    if (!m_loaders.try_emplace(kind, loader).second) {
        return false;
    }
    loader->m_name = kind;
    loader->m_manager = this;
    return true;
}

void AssetManager::unregisterLoader(AssetLoader* loader) {
    if (loader->m_manager == this) {
        loader->m_manager = nullptr;
        m_loaders.extract(loader->name());
    }
}

Asset* AssetManager::loadAsset(const char* kind, const char* name) {
    const ObjectRef<AssetLoader> loader = findLoader(kind);
    return loader ? loader->loadAsset(name) : nullptr;
}

bool AssetManager::add(const char* kind, const char* name, Asset* asset) {
    const ObjectRef<AssetLoader> loader = findLoader(kind);
    return loader && loader->add(name, asset);
}

void AssetManager::clear() {
    // The table is empty before the first asset dies, in case its destructor comes back here.
    for (const auto& [kind, loader] : std::exchange(m_loaders, {})) {
        loader->m_manager = nullptr;
    }
}

ObjectRef<AssetLoader> AssetManager::findLoader(const char* kind) const {
    const auto found = m_loaders.find(kind);
    return found == m_loaders.end() ? nullptr : found->second;
}

} // namespace KTCore
