#pragma once

#include "KTCore/xml/XMLParser.h"
#include "KTExtras/advertisement/Advertisement.h"

namespace KTExtras {

/// Reads a list of advertisements, the server's or its cached copy. One whose id cannot name a file is dropped.
class AdvertisementParser : public KTCore::XMLParser {
public:
    /// Appends to the list.
    explicit AdvertisementParser(AdvertisementList& list) : m_list(list) {}

    /// Writes what this class reads; true when all of it was written.
    static bool write(const AdvertisementList& list, KTCore::Stream* stream);

private:
    int onStartElement(const char* name, const KTCore::Dictionary& attributes, int parentType) override;

    AdvertisementList& m_list;
};

} // namespace KTExtras
