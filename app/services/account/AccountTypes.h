#pragma once

#include <string>

/// The second parameter of the account's result events; see SubscriptionManager::stringForAccountError().
enum AccountError : int {
    ACCOUNT_ERROR_NONE = 0,
    ACCOUNT_ERROR_USERNAME_UNAVAILABLE = 1,
    ACCOUNT_ERROR_INVALID_USERNAME = 2,
    ACCOUNT_ERROR_INVALID_PASSWORD = 3,
    ACCOUNT_ERROR_BAD_LOGIN = 4,
    ACCOUNT_ERROR_DEVICE_LIMIT = 5,
    ACCOUNT_ERROR_CREDENTIALS_EXPIRED = 6,
    ACCOUNT_ERROR_ACCOUNT_DISABLED = 7,
    ACCOUNT_ERROR_ACCOUNT_LOCKED = 8,
    ACCOUNT_ERROR_SERVER = 9,
    ACCOUNT_ERROR_NO_CONNECTION = 10,
    ACCOUNT_ERROR_NETWORK = 11,
    ACCOUNT_ERROR_ID_AUTOGEN = 12,
};

/// A request carries its type as its user data.
enum AccountRequestType : int {
    ACCOUNT_REQUEST_NONE = 0,
    ACCOUNT_REQUEST_DEVICE_REGISTRATION = 1,
    ACCOUNT_REQUEST_DEVICE_REREGISTRATION = 3,
    ACCOUNT_REQUEST_REGISTER_USER = 8,
    ACCOUNT_REQUEST_ACCOUNT_INFO = 9,
    ACCOUNT_REQUEST_MODIFY_ACCOUNT = 10,
    ACCOUNT_REQUEST_ADD_DEVICE = 11,
    ACCOUNT_REQUEST_REMOVE_DEVICE = 12,
    ACCOUNT_REQUEST_MAKE_CURRENT = 13,
    ACCOUNT_REQUEST_FORGOT_PASSWORD = 14,
    ACCOUNT_REQUEST_ACTIVITY_LOG = 15,
    ACCOUNT_REQUEST_MERGE_ACCOUNTS = 16,
    ACCOUNT_REQUEST_VOICE_FONT_DOWNLOAD = 17,
    ACCOUNT_REQUEST_VOICE_FONT_LIST = 18,
    ACCOUNT_REQUEST_VOICE_FONT_UPDATES = 20,
    ACCOUNT_REQUEST_EXTERNAL_DISPLAY_LOG = 21,
    ACCOUNT_REQUEST_USAGE_LOG = 22,
};

/// This device's standing on the account; the first parameter of EVENT_ACCOUNT_DEVICE_STATUS_CHANGED.
enum DeviceStatus : int { DEVICE_STATUS_UNKNOWN = 0, DEVICE_STATUS_CURRENT = 1, DEVICE_STATUS_NOT_CURRENT = 2 };

/// Another device of the account.
struct Device {
    std::string device_id;
    std::string model;
    std::string device_name;
    bool current = false;
};

/// A user name and its password.
struct AccountLogin {
    std::string username;
    std::string password;
};
