#pragma once

#include "KTNav/streets/ClientContext.h"

namespace KTNav {

/// Gets the streets of street tiles from the DDS service's vector map.
/// A street's key is two characters of road use, then the text of its names.
class DDSRMDClientContext : public RMD::ClientContext {
public:
    /// Fails with the network's code, ERROR_HTTP_FAILURE or ERROR_XML_PARSE. An area without streets is no failure.
    int buildTile(const GeoBounds& area, RMD::TileBuilder* builder) override;
    int buildStreet(const char* key, Street& street) override;
};

} // namespace KTNav
