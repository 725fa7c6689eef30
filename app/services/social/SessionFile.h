#pragma once

#include "app/services/social/FacebookTypes.h"

#include <optional>

/// Keeps the social network's session between launches: the token in the credential store, and the rest in
/// "fb_session" among the caches.
namespace SessionFile {

/// Nothing when the file is missing, damaged, of another version or of another application.
std::optional<FacebookSession> load(const std::string& appId);
void save(const std::string& appId, const FacebookSession& session);
void remove();

} // namespace SessionFile
