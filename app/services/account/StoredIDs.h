#pragma once

#include <optional>
#include <string>

#include "app/stores/XMLFile.h"

/// What earlier versions, which registered devices rather than users, have left on this device.
enum class LegacyState : int { None = 0, ThisDevice = 1, OtherDevice = 3 };

/// The contents of "storedIDs.xml" among the documents.
struct StoredIDs {
    static constexpr const char* IDsFileName = "storedIDs.xml";

    /// A missing, unreadable or damaged file holds nothing.
    static StoredIDs read();
    /// Never writes the legacy identifiers. A failure leaves the old file, and so does every save after reading found a
    /// file that could not be read, since the legacy identifiers in it would be lost.
    void save(bool isCurrentDevice) const;

    std::string lastAuthorization;
    std::optional<std::string> storedDeviceID;
    std::optional<std::string> serverID;
    bool lastKnownCurrent = false;
    LegacyState legacyState = LegacyState::None;
    StoredXMLFile file{IDsFileName};
};
