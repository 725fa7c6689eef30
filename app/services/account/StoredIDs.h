#pragma once

#include <optional>
#include <string>

/// What earlier versions, which registered devices rather than users, have left on this device.
enum class LegacyState : int { None = 0, ThisDevice = 1, OtherDevice = 3 };

/// The contents of "storedIDs.xml" among the documents.
struct StoredIDs {
    static constexpr const char* IDsFileName = "storedIDs.xml";

    /// A missing or unreadable file holds nothing.
    static StoredIDs read();
    /// Never writes the legacy identifiers. A failure leaves the old file.
    void save(bool isCurrentDevice) const;

    std::string lastAuthorization;
    std::optional<std::string> storedDeviceID;
    std::optional<std::string> serverID;
    bool lastKnownCurrent = false;
    LegacyState legacyState = LegacyState::None;
};
