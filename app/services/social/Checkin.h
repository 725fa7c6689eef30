#pragma once

#include "KTCore/system/DateTime.h"
#include "KTNav/geo/GeoPoint.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

/// Somebody's visit to a place, as the social network reports it.
class Checkin {
public:
    // Each is negative when this one comes first, positive when the other does, and otherwise 0.
    /// The newest first, and those without a date last.
    int dateCompare(const Checkin& other) const;
    /// The nearest to the user first.
    int proximityCompare(const Checkin& other) const;
    /// By the people's names, ignoring case.
    int nameCompare(const Checkin& other) const;

    /// In the user's unit system.
    static std::string getFormattedProximity(double metres);
    /// The age, such as "3h 5m ago", or the date of an old one; empty without a date.
    std::string getFormattedDate() const;

    std::string checkin_id;
    std::string from_id;
    std::string from_name;
    std::string message;
    std::string place_name;
    std::string place_id;
    KTNav::GeoPoint coordinates;
    std::optional<KTCore::DateTime> creation_date;
};

using CheckinList = std::vector<std::shared_ptr<Checkin>>;
