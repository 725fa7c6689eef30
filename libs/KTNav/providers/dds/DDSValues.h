#pragma once

#include "KTNav/geo/GeoPoint.h"

namespace KTNav {
class Route;
}

/// Readers of the values that several kinds of reply hold.
namespace KTNav::DDS {

/// "latitude longitude", each in single precision.
GeoPoint readPosition(const char* text);

/// Appends the points of "count,latitude,longitude,Δlatitude,Δlongitude,...", in units of 0.00001 degree.
void readVectorString(const char* text, Route& route);

/// Whether the route's geometry holds two distinct points.
bool hasLength(const Route& route);

/// The sum of two numbers from a reply, held to what an int can be.
int boundedSum(int first, int second);

} // namespace KTNav::DDS
