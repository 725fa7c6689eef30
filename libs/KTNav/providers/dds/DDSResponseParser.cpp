#include "KTNav/providers/dds/DDSResponseParser.h"

#include "KTCore/Errors.h"
#include "KTCore/math/Truncate.h"
#include "KTCore/string/Convert.h"
#include "KTCore/string/StringTokenizer.h"
#include "KTNav/providers/dds/DDSValues.h"
#include "KTNav/providers/dds/DDSXMLMessage.h"
#include "KTNav/providers/dds/DDSXMLParser.h"

#include <string_view>

namespace KTNav {

namespace {

using KTCore::Dictionary;
using KTCore::String;
using KTCore::StringTokenizer;
using KTNetwork::HTTPRequest;

/// Reads the addresses of Geocode and ReverseGeocode replies, which differ only in where they stand.
class GeocodeReader : public AddressReader {
public:
    enum Element {
        kGeocodeResponse = DDSXMLParser::kFirstOwnElement,
        kList,
        kPoint,
        kPosition,
        kAddress,
        kBuilding,
        kStreetName,
        kMatchCode,
        kIgnored
    };

    static constexpr Step kForward[] = {
        DDSXMLParser::kEnterXLS,
        DDSXMLParser::kEnterResponseHeader,
        DDSXMLParser::kEnterResponse,
        {DDSXMLParser::kResponse, "GeocodeResponse", kGeocodeResponse},
        {kGeocodeResponse, "GeocodeResponseList", kList},
        {kList, "GeocodedAddress", kResult},
        {kResult, "Point", kPoint},
        {kPoint, "pos", kPosition},
        {kResult, "Address", kAddress},
        {kResult, "GeocodeMatchCode", kMatchCode},
        {kAddress, "Place", kState, "CountrySubdivision"},
        {kAddress, "Place", kCity, "Municipality"},
        {kAddress, "Place", kCity, "CountryTertiarySubdivision"},
        {kAddress, "Place", kIgnored},
        {kAddress, "Building", kBuilding},
        {kAddress, "Street", kStreetName},
        {kAddress, "PostalCode", kPostalCode},
        {kAddress, kAnyName, kAddress},
    };

    static constexpr Step kReverse[] = {
        {kUnknown, "ReverseGeocodedLocation", kResult},
        {kResult, "Address", kAddress},
        {kResult, "pos", kPosition},
        {kResult, kAnyName, kResult},
        {kAddress, "Place", kState, "CountrySubdivision"},
        {kAddress, "Place", kCounty, "CountrySecondarySubdivision"},
        {kAddress, "Place", kCity, "Municipality"},
        {kAddress, "Building", kBuilding},
        {kAddress, "Street", kStreetName},
        {kAddress, "PostalCode", kPostalCode},
        {kAddress, kAnyName, kAddress},
    };

    static int read(std::span<const Step> steps, HTTPRequest* request, AddressResults& results) {
        const int result = GeocodeReader(steps, results).readAddresses(request);
        if (result == KTCore::ERROR_NONE) {
            results.startIndex = 0;
            results.moreResults = false;
        } else if (result == KTCore::ERROR_XML_PARSE) {
            results.resultCount = 0;
        }
        return result;
    }

private:
    using AddressReader::AddressReader;

    void onEnter(int element, const Dictionary& attributes) override {
        if (element == kBuilding) {
            setStreetLine(attributes.getString("number", ""), current().getStreet());
        } else if (element == kMatchCode) {
            // The service could place only the street of the house number that it was asked.
            current().setStreetMatchOnly(std::string_view(attributes.getString("matchType", "")) == "Street");
        } else {
            AddressReader::onEnter(element, attributes);
        }
    }

    void onText(int element, const char* text) override {
        if (element == kPosition) {
            current().setPoint(DDS::readPosition(text));
        } else if (element == kStreetName) {
            setStreetLine(current().getStreet(), text);
        } else {
            AddressReader::onText(element, text);
        }
    }

    /// The address trims the blank away when either half is empty.
    void setStreetLine(const char* number, const char* name) { current().setStreet(String(number) + " " + name); }
};

class PortrayMapReader : public ElementReader {
public:
    explicit PortrayMapReader(DDSPortrayMapResponse& response) : ElementReader(kSteps), m_response(response) {}

private:
    enum Element { kGridLayer = DDSXMLParser::kFirstOwnElement, kPan, kURL };

    static constexpr Step kSteps[] = {
        DDSXMLParser::kEnterXLS,      DDSXMLParser::kEnterResponseHeader,
        DDSXMLParser::kEnterResponse, {kUnknown, "GridLayer", kGridLayer},
        {kUnknown, "pan", kPan},      {kUnknown, "URL", kURL},
        {kGridLayer, "pan", kPan},    {kGridLayer, "URL", kURL},
    };

    void onEnter(int element, const Dictionary& attributes) override {
        if (element == kGridLayer) {
            m_inStreetLayer = sameText(attributes.getString("name", ""), "decarta");
        } else if (element == kPan && m_inStreetLayer) {
            readPan(attributes);
        }
    }

    void onText(int element, const char* text) override {
        if (element != kURL || !m_inStreetLayer) {
            return;
        }
        StringTokenizer parameters(text, "&", 0);
        for (String parameter; parameters.readToken(parameter);) {
            StringTokenizer halves(parameter.c_str(), "=", 0);
            const String key = halves.readString();
            readURLParameter(key, halves.readString());
        }
    }

    void readPan(const Dictionary& attributes) {
        constexpr float kTilePixels = 256;
        const int pixels = KTCore::truncateToInt32(attributes.getFloat("numtiles", 0) * kTilePixels);
        const char direction = *attributes.getString("direction", "");
        if (direction == 'N') {
            m_response.panPixels.y = pixels;
        } else if (direction == 'E') {
            m_response.panPixels.x = pixels;
        }
    }

    void readURLParameter(const String& key, const String& value) {
        if (sameText(key, "E")) {
            m_response.gridIndex.x = KTCore::Convert::toInt32(value);
        } else if (sameText(key, "N")) {
            m_response.gridIndex.y = KTCore::Convert::toInt32(value);
        } else if (!sameText(key, "LLMAX")) {
            appendToTemplate(key, value);
        }
    }

    void appendToTemplate(const String& key, const String& value) {
        String& urlTemplate = m_response.urlTemplate;
        if (!urlTemplate.isEmpty()) {
            urlTemplate += '&';
        }
        urlTemplate += key;
        if (!value.isEmpty()) {
            urlTemplate += '=';
            urlTemplate += value;
        }
    }

    DDSPortrayMapResponse& m_response;
    bool m_inStreetLayer = false;
};

class KeywordReader : public ElementReader {
public:
    explicit KeywordReader(DDSMessage& message) : ElementReader(kSteps), m_message(message) {}

private:
    enum Element { kResponse = kUnknown + 1, kOutputGroup, kStatus, kOutputToken, kStatusToken };

    static constexpr Step kSteps[] = {
        {kUnknown, "Response", kResponse},      {kResponse, "OutputGroup", kOutputGroup},
        {kResponse, "Status", kStatus},         {kResponse, kAnyName, kResponse},
        {kOutputGroup, "Token", kOutputToken},  {kStatus, "Token", kStatusToken},
        {kOutputToken, kAnyName, kOutputToken}, {kStatusToken, kAnyName, kStatusToken},
    };

    void onEnter(int element, const Dictionary& attributes) override {
        if (element == kResponse) {
            m_request = m_answered < m_message.getRequestCount() ? &m_message.getRequest(m_answered++) : nullptr;
        }
        if (!m_request) {
            return;
        }
        const char* keyword = attributes.getString("keyword", "");
        const char* value = attributes.getString("value", "");
        if (element == kOutputGroup) {
            m_group = &m_request->addOutputGroup();
        } else if (element == kOutputToken) {
            m_group->addString(keyword, value);
        } else if (element == kStatusToken) {
            m_request->getStatus().setString(keyword, value);
        }
    }

    DDSMessage& m_message;
    int m_answered = 0;
    /// Null inside a response that no request is left for.
    DDSMessage::Request* m_request = nullptr;
    DDSMessage::Group* m_group = nullptr;
};

} // namespace

int DDSResponseParser::geocodeResponse(HTTPRequest* request, AddressResults* results) {
    return GeocodeReader::read(GeocodeReader::kForward, request, *results);
}

int DDSResponseParser::reverseGeocodeResponse(HTTPRequest* request, AddressResults* results) {
    return GeocodeReader::read(GeocodeReader::kReverse, request, *results);
}

int DDSResponseParser::portrayMapResponse(HTTPRequest* request, DDSPortrayMapResponse* response) {
    return PortrayMapReader(*response).readReply(request);
}

int DDSResponseParser::ddsXMLResponse(HTTPRequest* request, DDSXMLMessage* message) {
    return KeywordReader(*message).readReply(request);
}

int DDSResponseParser::parseTime(const char* text) {
    StringTokenizer words(text, nullptr, StringTokenizer::kSkipWhitespace | StringTokenizer::kQuotedStrings);
    return KTCore::truncateToInt32(words.readFloat());
}

} // namespace KTNav
