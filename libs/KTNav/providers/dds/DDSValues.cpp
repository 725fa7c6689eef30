#include "KTNav/providers/dds/DDSValues.h"

#include "KTCore/math/Truncate.h"
#include "KTCore/string/Convert.h"
#include "KTCore/string/StringTokenizer.h"
#include "KTNav/providers/dds/DDSUtils.h"
#include "KTNav/route/Route.h"

namespace KTNav::DDS {

using KTCore::StringTokenizer;

GeoPoint readPosition(const char* text) {
    StringTokenizer numbers(text, nullptr, StringTokenizer::kSkipWhitespace);
    const float latitude = numbers.readFloat();
    const float longitude = numbers.readFloat();
    return GeoPoint(latitude, longitude);
}

void readVectorString(const char* text, Route& route) {
    StringTokenizer numbers(text, ",", StringTokenizer::kSkipWhitespace);
    numbers.skipToken();

    int latitude = 0;
    int longitude = 0;
    for (KTCore::String north, east; numbers.readToken(north) && numbers.readToken(east);) {
        latitude = boundedSum(latitude, KTCore::Convert::toInt32(north));
        longitude = boundedSum(longitude, KTCore::Convert::toInt32(east));
        route.addPoint(DDSUtils::fixedToDouble(latitude, longitude));
    }
}

bool hasLength(const Route& route) {
    // A route stores its first point twice.
    return route.getGeometry().getPointCount() > 2;
}

int boundedSum(int first, int second) {
    return KTCore::truncateToInt32(static_cast<double>(first) + second);
}

} // namespace KTNav::DDS
