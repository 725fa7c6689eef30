#pragma once

#include "KTCore/asset/Asset.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace KTCore {

/// One kind of asset: filters that say where it is found and which class makes it, and a cache of those loaded.
/// Takes no lock; an owner that loads from several threads serialises the requests.
class AssetLoader : public Object {
public:
    /// Returns a new Asset with one reference, as ktObjectAllocatorTyped does.
    using Factory = ObjectAllocator;

    enum Flag : unsigned char {
        Cached = 0,
        NoCache = 1, ///< Make a fresh asset on every request.
    };

    AssetLoader();
    ~AssetLoader() override;

    /// Appends a filter that reads "directory/name.extension" from the mounted archives.
    bool addFilter(const char* directory, const char* extension, Factory factory, unsigned char flags, int parameter);
    /// Appends a filter that makes an asset, without a file, for every name that the pattern matches whole.
    bool addFilter(const char* pattern, Factory factory, unsigned char flags, int parameter);

    /// The cached asset, or that of the first filter that loads, with one reference for the caller; else null.
    /// An asset that asks for itself while it loads, directly or through others, gets null.
    /// Every new asset is announced with EVENT_ASSET_LOADED, on the main thread.
    Asset* loadAsset(const char* name);
    /// Caches a ready asset; false when the name is taken.
    bool add(const char* name, Asset* asset);

    /// The kind name it is registered under.
    const char* name() const { return m_name.c_str(); }

private:
    friend class AssetManager;
    struct Filter;

    ObjectRef<Asset> loadThrough(const Filter& filter, const char* name);
    ObjectRef<Asset> make(const Filter& filter, Stream* stream, const char* name, const char* filename);

    std::string m_name;
    std::vector<std::unique_ptr<Filter>> m_filters;
    std::unordered_map<std::string, ObjectRef<Asset>> m_cache;
    std::set<std::string> m_namesBeingLoaded;
    AssetManager* m_manager = nullptr;
};

} // namespace KTCore
