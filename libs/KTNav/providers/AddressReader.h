#pragma once

#include "KTNav/address/Address.h"
#include "KTNav/address/AddressResults.h"
#include "KTNav/providers/ElementReader.h"

namespace KTNav {

/// Reads a reply that lists addresses. The steps map the service's elements to the fields below, all of which must
/// lie inside a kResult; a subclass numbers its own elements from kFirstOwnElement.
class AddressReader : public ElementReader {
public:
    enum Element {
        /// Appends a new address to the results.
        kResult = kUnknown + 1,
        kName,
        kStreet,
        kCity,
        kCounty,
        kState,
        kPostalCode,
        kPhone,
        kWebsite,
        kNote,
        kImage,
        kLatitude,
        kLongitude,
        kFirstOwnElement
    };

    /// As readReply(), and on success sets the results' count. A reply without any element is ERROR_XML_PARSE.
    int readAddresses(KTNetwork::HTTPRequest* request);

protected:
    AddressReader(std::span<const Step> steps, AddressResults& results);

    void onEnter(int element, const KTCore::Dictionary& attributes) override;
    void onText(int element, const char* text) override;

    Address& current() { return *m_current; }

private:
    AddressResults& m_results;
    KTCore::ObjectRef<Address> m_current;
};

} // namespace KTNav
