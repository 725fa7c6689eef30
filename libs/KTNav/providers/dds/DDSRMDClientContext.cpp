#include "KTNav/providers/dds/DDSRMDClientContext.h"

#include "KTCore/string/Convert.h"
#include "KTCore/string/StringTokenizer.h"
#include "KTNav/geo/GeoBounds.h"
#include "KTNav/providers/ElementReader.h"
#include "KTNav/providers/ServiceRequest.h"
#include "KTNav/providers/dds/DDSRequestBuilder.h"
#include "KTNav/providers/dds/DDSUtils.h"
#include "KTNav/providers/dds/DDSValues.h"
#include "KTNav/streets/TileBuilder.h"

#include <optional>
#include <string>

namespace KTNav {
namespace {

constexpr std::size_t kRoadUseLength = 2;

// An access code: one character, the mark of a street that cars may use, and for a one-way street its direction.
constexpr std::size_t kAccessMarkIndex = 1;
constexpr std::string_view kDrivableMark = "71";
constexpr std::size_t kDirectionIndex = kAccessMarkIndex + kDrivableMark.size();

std::optional<RMD::FeatureInfo> readAccess(std::string_view code) {
    if (code.size() < kDirectionIndex || !code.substr(kAccessMarkIndex).starts_with(kDrivableMark)) {
        return std::nullopt;
    }
    const std::string_view direction = code.substr(kDirectionIndex);
    if (direction.starts_with('+')) {
        return RMD::FeatureInfo{RMD::FEATURE_HEAD_TO_TAIL};
    }
    return RMD::FeatureInfo{direction.starts_with('-') ? RMD::FEATURE_TAIL_TO_HEAD : RMD::FEATURE_BOTH_WAYS};
}

/// "count,latitude,longitude,Δlatitude,Δlongitude,..."
void addVertices(const char* geometry, RMD::TileBuilder& builder) {
    KTCore::StringTokenizer numbers(geometry, ",", KTCore::StringTokenizer::kSkipWhitespace);
    int latitude = 0;
    int longitude = 0;
    KTCore::String northwards;
    KTCore::String eastwards;
    for (int left = numbers.readInt32(); left > 0 && numbers.readToken(northwards) && numbers.readToken(eastwards);
         --left) {
        if (northwards.isEmpty() || eastwards.isEmpty()) {
            return;
        }
        latitude = DDS::boundedSum(latitude, KTCore::Convert::toInt32(northwards.c_str()));
        longitude = DDS::boundedSum(longitude, KTCore::Convert::toInt32(eastwards.c_str()));
        builder.addPoint(latitude, longitude);
    }
}

/// Feeds the street of each output group to a builder.
class VectorMapReader : public ElementReader {
public:
    explicit VectorMapReader(RMD::TileBuilder& builder) : ElementReader(kSteps), m_builder(builder) {}

private:
    enum Element { kGroup = kUnknown + 1, kToken };

    static constexpr Step kSteps[] = {
        {kUnknown, "OutputGroup", kGroup},
        {kGroup, "Token", kToken},
        {kToken, kAnyName, kToken},
    };

    void onEnter(int element, const KTCore::Dictionary& attributes) override {
        if (element == kGroup) {
            m_tokens.clear();
        } else {
            m_tokens.setString(attributes.getString("keyword"), attributes.getString("value"));
        }
    }

    bool onEndElement(int element) override {
        if (element == kGroup) {
            addStreet();
        }
        return true;
    }

    void addStreet() {
        const std::optional<RMD::FeatureInfo> info = readAccess(m_tokens.getString("AC"));
        if (!info) {
            return;
        }
        std::string key = m_tokens.getString("S1");
        key.resize(kRoadUseLength, ' ');
        key += m_tokens.getString("S2");
        m_builder.beginFeature(key.c_str(), *info);
        addVertices(m_tokens.getString("VR"), m_builder);
        m_builder.endFeature();
    }

    RMD::TileBuilder& m_builder;
    KTCore::Dictionary m_tokens;
};

int readVectorMap(KTNetwork::HTTPRequest* request, RMD::TileBuilder* builder) {
    VectorMapReader reader(*builder);
    const int result = reader.readReply(request);
    return result == KTCore::ERROR_NONE && !reader.sawElement() ? KTCore::ERROR_XML_PARSE : result;
}

} // namespace

int DDSRMDClientContext::buildTile(const GeoBounds& area, RMD::TileBuilder* builder) {
    const GeoPoint northWest(area.getMax().getLatitude(), area.getMin().getLongitude());
    const GeoPoint southEast(area.getMin().getLatitude(), area.getMax().getLongitude());
    return sendAndRead(DDSRequestBuilder::vectorMapRequest(getType(), northWest, southEast), readVectorMap, builder);
}

int DDSRMDClientContext::buildStreet(const char* key, Street& street) {
    if (std::string_view(key).size() >= kRoadUseLength) {
        street.setType(DDSUtils::parseRoaduse(key));
        DDSUtils::parseUDM(key + kRoadUseLength, street, DDSUtils::kIgnoreToward);
    }
    return KTCore::ERROR_NONE;
}

} // namespace KTNav
