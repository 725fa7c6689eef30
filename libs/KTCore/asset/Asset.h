#pragma once

#include "KTCore/stream/Stream.h"

namespace KTCore {

class AssetManager;

/// A named resource that an AssetLoader makes on demand and shares.
class Asset : public Object {
public:
    virtual bool serializable() const { return false; }
    /// Reads the asset. The stream is null for an asset made from its name alone; `parameter` is the filter's.
    /// Name, filename and manager are set by then.
    virtual bool load(Stream* stream, int parameter) = 0;

    /// The archive path it was read from; empty when it was made without a file.
    const char* filename() const { return m_filename.c_str(); }
    /// The name it was asked for by.
    const char* name() const { return m_name.c_str(); }
    /// The manager that made it, through which it can load what it depends on. Not a reference.
    AssetManager* assets() const { return m_assetManager; }

    void setFilename(const char* filename) { m_filename = filename; }
    void setName(const char* name) { m_name = name; }
    void setAssets(AssetManager* assets) { m_assetManager = assets; }

private:
    String m_filename;
    String m_name;
    AssetManager* m_assetManager = nullptr;
};

} // namespace KTCore
