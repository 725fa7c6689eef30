#pragma once

#include <functional>

#include "KTCore/file/Path.h"
#include "KTCore/xml/XMLWriter.h"
#include "KTNav/geo/GeoPoint.h"

// What the application's XML files have in common.

inline constexpr const char* kVersionAttribute = "version";
inline constexpr const char* kLatitudeElement = "Lat";
inline constexpr const char* kLongitudeElement = "Lon";

/// Names of elements are compared ignoring case.
inline bool isElement(const char* name, const char* expected) {
    return KTCore::String::icmp(name, expected) == 0;
}

/// Writes the two coordinates as elements, in single precision.
void writeCoordinates(KTCore::XMLWriter& writer, const KTNav::GeoPoint& point);
/// Takes the text of one of those elements into the point; does nothing for any other element.
void readCoordinate(const char* element, const char* text, KTNav::GeoPoint& point);

/// Replaces a file. Returns 0, ERROR_FILE_ACCESS when it cannot be opened or ERROR_FAILED when it
/// cannot be written; either is logged and leaves the old file.
int replaceXMLFile(const char* fileName, const std::function<void(KTCore::XMLWriter&)>& writeContent,
                   KTCore::StorageRoot root = KTCore::StorageRoot::Documents);
