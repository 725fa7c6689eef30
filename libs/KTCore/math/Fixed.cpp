#include "KTCore/math/Fixed.h"

#include "KTCore/math/Math.h"
#include "KTCore/string/String.h"

#include <cstdlib>

const char* ktFixed::ToString(int decimals) const {
    using KTCore::String;
    constexpr int kMaxDecimals = 5;
    constexpr int kBase = 10;
    static thread_local String text;

    const bool defaultForm = decimals < 0;
    const int digits = defaultForm ? kMaxDecimals : KTCore::Math::Integer::min(decimals, kMaxDecimals);
    const int scale = KTCore::Math::Integer::pow(kBase, digits);
    // Decimal fractions are stored a little short; a tenth of the last digit brings them back.
    const std::int64_t magnitude = std::abs(std::int64_t{raw}) + kRawOne / (scale * kBase);
    const char* sign = raw < 0 ? "-" : "";
    const auto whole = static_cast<int>(magnitude / kRawOne);
    const auto fraction = static_cast<int>(magnitude % kRawOne * scale / kRawOne);

    text = defaultForm && fraction == 0 ? String::formatted("%s%d", sign, whole)
                                        : String::formatted("%s%d.%0*d", sign, whole, digits, fraction);
    return text.c_str();
}
