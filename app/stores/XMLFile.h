#pragma once

#include <functional>
#include <optional>
#include <string>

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

/// One of the user's files that is read whole at start and replaced whole by each save. A file that is there but cannot
/// be read is never replaced, since that would lose what it holds: reading it is logged, and each save fails with
/// ERROR_FILE_ACCESS until a later start reads it. Main thread only.
class StoredXMLFile {
public:
    explicit StoredXMLFile(const char* fileName, KTCore::StorageRoot root = KTCore::StorageRoot::Documents)
        : m_fileName(fileName), m_root(root) {}

    /// The file's bytes; none when it is missing or cannot be read.
    std::optional<std::string> read();
    /// As replaceXMLFile.
    int replace(const std::function<void(KTCore::XMLWriter&)>& writeContent) const;

private:
    const char* m_fileName;
    KTCore::StorageRoot m_root;
    bool m_isUnreadable = false;
};
