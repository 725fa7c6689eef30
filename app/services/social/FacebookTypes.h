#pragma once

#include <string>

/// The first parameter of EVENT_FACEBOOK_RESPONSE and EVENT_FACEBOOK_REQUEST_FAILED.
enum FacebookRequestType : int {
    /// A request that was cancelled.
    FACEBOOK_REQUEST_NONE = 0,
    FACEBOOK_REQUEST_CHECKINS = 2,
    FACEBOOK_REQUEST_PUBLISH_CHECKIN = 4,
    FACEBOOK_REQUEST_PLACES = 5,
    FACEBOOK_REQUEST_PERMISSIONS = 6,
    FACEBOOK_REQUEST_THIRD_PARTY_ID = 7,
};

/// Why a request failed; the second parameter of EVENT_FACEBOOK_REQUEST_FAILED points to one.
struct FacebookError {
    /// Of KTCore/Errors.h.
    int code = 0;
    /// What the service said, if anything.
    std::string type;
    std::string message;
};

/// The proof that the user has logged in.
struct FacebookSession {
    std::string accessToken;
    /// In seconds since 1970.
    double expirationDate = 0;
};
