#include "KTCore/asset/AssetLoader.h"

#include "KTCore/event/EventManager.h"
#include "KTCore/file/ArchiveManager.h"
#include "KTCore/string/RegEx.h"
#include "KTCore/system/MainThread.h"

namespace KTCore {

struct AssetLoader::Filter {
    Filter(Factory assetFactory, unsigned char flags, int loadParameter)
        : factory(assetFactory), caches(!(flags & NoCache)), parameter(loadParameter) {}

    Factory factory;
    bool caches;
    int parameter;
    bool readsFile = false;
    String directory;
    String extension;
    RegEx pattern;
};

AssetLoader::AssetLoader() = default;

AssetLoader::~AssetLoader() = default;

bool AssetLoader::addFilter(const char* directory, const char* extension, Factory factory, unsigned char flags,
                            int parameter) {
    Filter& filter = *m_filters.emplace_back(std::make_unique<Filter>(factory, flags, parameter));
    filter.readsFile = true;
    filter.directory = directory;
    filter.extension = extension;
    return true;
}

bool AssetLoader::addFilter(const char* pattern, Factory factory, unsigned char flags, int parameter) {
    m_filters.emplace_back(std::make_unique<Filter>(factory, flags, parameter))->pattern.setPattern(pattern);
    return true;
}

Asset* AssetLoader::loadAsset(const char* name) {
    if (!name) {
        return nullptr;
    }
    if (const auto cached = m_cache.find(name); cached != m_cache.end()) {
        return ObjectRef<Asset>(cached->second).detach();
    }
    if (!m_namesBeingLoaded.insert(name).second) {
        return nullptr;
    }
    ObjectRef<Asset> asset;
    for (size_t index = 0; index < m_filters.size() && !asset; ++index) {
        asset = loadThrough(*m_filters[index], name);
    }
    m_namesBeingLoaded.erase(name);
    if (asset) {
        executeCallbackOnMainThread([asset] { EventManager::broadcastEvent(EVENT_ASSET_LOADED, toParam(asset)); });
    }
    return asset.detach();
}

bool AssetLoader::add(const char* name, Asset* asset) {
    return m_cache.try_emplace(name, asset).second;
}

ObjectRef<Asset> AssetLoader::loadThrough(const Filter& filter, const char* name) {
    if (!filter.readsFile) {
        const bool applies = !filter.pattern.hasPattern() || filter.pattern.matchExact(name);
        return applies ? make(filter, nullptr, name, "") : nullptr;
    }
    const String filename = Path::combine(filter.directory.c_str(), name) + "." + filter.extension;
    const auto stream = adoptRef(ArchiveManager::openFileStream(filename));
    return stream ? make(filter, stream, name, filename) : nullptr;
}

ObjectRef<Asset> AssetLoader::make(const Filter& filter, Stream* stream, const char* name, const char* filename) {
    const auto asset = adoptRef(static_cast<Asset*>(filter.factory()));
    asset->setAssets(m_manager);
    asset->setName(name);
    asset->setFilename(filename);
    if (!asset->load(stream, filter.parameter)) {
        return nullptr;
    }
    if (filter.caches) {
        m_cache[name] = asset;
    }
    return asset;
}

} // namespace KTCore
