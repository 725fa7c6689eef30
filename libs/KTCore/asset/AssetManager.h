#pragma once

#include "KTCore/asset/AssetLoader.h"

#include <map>
#include <string>

namespace KTCore {

/// The loaders of one owner, by kind name. Kind and asset names compare with case. Takes no lock.
class AssetManager : public Object {
public:
    AssetManager() = default;
    ~AssetManager() override;
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    /// Keeps a reference to the loader; false when the kind is taken.
    bool registerLoader(const char* kind, AssetLoader* loader);
    void unregisterLoader(AssetLoader* loader);

    /// The asset with one reference for the caller; null when the kind is unknown or nothing loads.
    Asset* loadAsset(const char* kind, const char* name);
    /// loadAsset() for a kind whose assets are all of the class T.
    template <class T>
    ObjectRef<T> load(const char* kind, const char* name) {
        return adoptRef(static_cast<T*>(loadAsset(kind, name)));
    }
    /// Caches a ready asset; false when the kind is unknown or the name is taken.
    bool add(const char* kind, const char* name, Asset* asset);
    /// Drops every loader with its cache. Assets that others hold stay usable.
    void clear();

private:
    ObjectRef<AssetLoader> findLoader(const char* kind) const;

    std::map<std::string, ObjectRef<AssetLoader>> m_loaders;
};

} // namespace KTCore
