#include "app/screens/search/CoordinateNotation.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace CoordinateNotation {

namespace {

constexpr int kSixty = 60;
constexpr int kDegreesPlaces = 6;
constexpr int kDegreesSteps = 1000000;
constexpr int kMinutesPlaces = 4;
constexpr int kMinutesSteps = 10000;

double fractionOf(const std::string& digits) {
    constexpr double kBase = 10;
    return valueOf(digits) / std::pow(kBase, static_cast<double>(digits.size()));
}

/// With its leading zeros, and no trailing ones but for a lone "0".
std::string fractionDigits(long steps, size_t places) {
    std::string digits = std::to_string(steps);
    digits.insert(0, places - digits.size(), '0');
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    return digits;
}

int largestValue(AnglePart part, int maxDegrees) {
    switch (part) {
    case AnglePart::Degrees:
        return maxDegrees;
    case AnglePart::DegreesFraction:
        return kDegreesSteps;
    case AnglePart::MinutesFraction:
        return kMinutesSteps;
    case AnglePart::Minutes:
    case AnglePart::Seconds:
        break;
    }
    return kSixty;
}

} // namespace

std::vector<AnglePart> partsOf(Notation notation) {
    if (notation == Notation::Degrees) {
        return {AnglePart::Degrees, AnglePart::DegreesFraction};
    }
    const bool hasSeconds = notation == Notation::DegreesMinutesSeconds;
    return {AnglePart::Degrees, AnglePart::Minutes, hasSeconds ? AnglePart::Seconds : AnglePart::MinutesFraction};
}

int valueOf(const std::string& digits) {
    int value = 0;
    const std::errc error = std::from_chars(digits.data(), digits.data() + digits.size(), value).ec;
    return error == std::errc::result_out_of_range ? INT_MAX : value;
}

bool accepts(AnglePart part, const std::string& text, int maxDegrees) {
    const bool onlyDigits = text.find_first_not_of("0123456789") == std::string::npos;
    return onlyDigits && valueOf(text) <= largestValue(part, maxDegrees);
}

double toDegrees(Notation notation, const std::vector<std::string>& digits) {
    const double degrees = valueOf(digits[0]);
    if (notation == Notation::Degrees) {
        return degrees + fractionOf(digits[1]);
    }
    if (notation == Notation::DegreesMinutes) {
        return (valueOf(digits[1]) + fractionOf(digits[2])) / kSixty + degrees;
    }
    const float minutes = static_cast<float>(valueOf(digits[1])) / kSixty;
    const float seconds = static_cast<float>(valueOf(digits[2])) / (kSixty * kSixty);
    return degrees + minutes + seconds;
}

std::vector<std::string> toDigits(Notation notation, double degrees) {
    const auto whole = static_cast<long>(degrees);
    const double fraction = degrees - static_cast<double>(whole);
    if (notation == Notation::Degrees) {
        // Rounding may reach the next degree.
        const long steps = std::lround(fraction * kDegreesSteps);
        return {std::to_string(whole + steps / kDegreesSteps), fractionDigits(steps % kDegreesSteps, kDegreesPlaces)};
    }
    double minutes = 0;
    const double minutesFraction = std::modf(fraction * kSixty, &minutes);
    const std::string last = notation == Notation::DegreesMinutes
                                 ? fractionDigits(static_cast<long>(minutesFraction * kMinutesSteps), kMinutesPlaces)
                                 : std::to_string(static_cast<int>(minutesFraction * kSixty));
    return {std::to_string(whole), std::to_string(static_cast<int>(minutes)), last};
}

} // namespace CoordinateNotation
