#pragma once

#include "app/services/social/Checkin.h"
#include "app/services/social/Place.h"

#include <nlohmann/json_fwd.hpp>

/// Reads the social network's replies. Whatever is missing, or of the wrong kind, reads as empty.
namespace GraphReplies {

/// Null when there is no such member.
const nlohmann::json& member(const nlohmann::json& object, const char* name);
/// Each takes a member that is a text or a number.
std::string text(const nlohmann::json& object, const char* name);
double number(const nlohmann::json& object, const char* name);

CheckinList checkins(const nlohmann::json& reply);
PlaceList places(const nlohmann::json& reply);
std::optional<std::vector<std::string>> permissions(const nlohmann::json& reply);

} // namespace GraphReplies
