#pragma once

#include <string>
#include <vector>

/// The ways of writing an angle.
enum class Notation { Degrees, DegreesMinutes, DegreesMinutesSeconds };

/// What one field of digits stands for.
enum class AnglePart { Degrees, DegreesFraction, Minutes, MinutesFraction, Seconds };

/// Converts between an angle without its sign and the digits of its parts.
namespace CoordinateNotation {

constexpr int kMaxLatitude = 90;
constexpr int kMaxLongitude = 180;

/// In the order in which they are written.
std::vector<AnglePart> partsOf(Notation notation);
/// 0 for an empty text; a number too large for an int gives the largest.
int valueOf(const std::string& digits);
/// Whether the text, which may be empty, has only digits and a value that the part allows.
bool accepts(AnglePart part, const std::string& text, int maxDegrees);
/// `digits` has a text for each part of the notation. The leading zeros of a fraction count.
double toDegrees(Notation notation, const std::vector<std::string>& digits);
/// A text for each part. Decimal degrees are rounded to six places; minutes and seconds are cut.
std::vector<std::string> toDigits(Notation notation, double degrees);

} // namespace CoordinateNotation
