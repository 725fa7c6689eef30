#pragma once

#include "KTNav/Context.h"

namespace KTNav {
class GeoBounds;
class Street;
} // namespace KTNav

namespace KTNav::RMD {

class TileBuilder;

/// A provider of the streets that street tiles are built from. Called on several worker threads at once.
class ClientContext : public Context {
public:
    /// Fetches the streets of an area and feeds them to the builder. Returns 0 or a result code.
    virtual int buildTile(const GeoBounds& area, TileBuilder* builder) = 0;
    /// Fills a street from a key that buildTile() gave the builder. A stored tile may hold any text, or none, as a key.
    virtual int buildStreet(const char* key, Street& street) = 0;
};

} // namespace KTNav::RMD
