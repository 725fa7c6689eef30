#include "KTNav/providers/generic/GenericResponseParser.h"

#include "KTCore/Errors.h"
#include "KTNav/providers/AddressReader.h"

#include <string_view>

namespace KTNav {

namespace {

class ArticleReader : public AddressReader {
public:
    explicit ArticleReader(AddressResults& results) : AddressReader(kSteps, results) {}

    bool hasMore() const { return m_hasMore; }

private:
    enum Element { kResults = kFirstOwnElement, kAddress, kURL };

    static constexpr Step kSteps[] = {
        {kUnknown, "results", kResults}, {kResults, "result", kResult}, {kResult, "name", kName},
        {kResult, "phone", kPhone},      {kResult, "lat", kLatitude},   {kResult, "lon", kLongitude},
        {kResult, "text", kNote},        {kResult, "image", kImage},    {kResult, "url", kURL},
        {kResult, "addr", kAddress},     {kAddress, "street", kStreet}, {kAddress, "city", kCity},
        {kAddress, "zip", kPostalCode},  {kAddress, "state", kState},
    };

    void onEnter(int element, const KTCore::Dictionary& attributes) override {
        if (element == kResults) {
            m_hasMore = attributes.getBool("more");
        } else if (element == kURL) {
            m_isMobileURL = std::string_view(attributes.getString("tag")) == "mobile";
        } else {
            AddressReader::onEnter(element, attributes);
        }
    }

    void onText(int element, const char* text) override {
        if (element != kURL) {
            AddressReader::onText(element, text);
        } else if (m_isMobileURL || !current().hasWebsite()) {
            current().setWebsite(text);
        }
    }

    bool m_hasMore = false;
    bool m_isMobileURL = false;
};

} // namespace

int GenericResponseParser::searchResponse(KTNetwork::HTTPRequest* request, AddressResults* results) {
    ArticleReader reader(*results);
    const int result = reader.readAddresses(request);
    if (result == KTCore::ERROR_NONE) {
        results->moreResults = reader.hasMore();
    }
    return result;
}

} // namespace KTNav
