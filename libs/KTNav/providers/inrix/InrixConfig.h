#pragma once

/// The names under which the Inrix providers find their settings and keep the installation's identity.
namespace KTNav {

inline constexpr const char* InrixConfigGroup = "Inrix";

inline constexpr const char* InrixConfigAuthURL = "AuthURL";
inline constexpr const char* InrixConfigVendorId = "VendorId";
/// The secret that signs a registration. It is never sent.
inline constexpr const char* InrixConfigMobileToken = "MobileToken";
inline constexpr const char* InrixSpeedbucketId = "SpeedbucketId";
inline constexpr const char* InrixCoverage = "Coverage";

/// In the caches folder; holds the two values below in the same group.
inline constexpr const char* InrixConfigFilename = "InrixConfig.xml";
inline constexpr const char* InrixConfigHardwareId = "HardwareId";
inline constexpr const char* InrixConfigDeviceId = "DeviceId";

/// The console categories: of the providers, and of what the service says about the account.
inline constexpr const char* InrixLogCategory = "KTNav::Inrix";
inline constexpr const char* InrixStatusLogCategory = "App";

} // namespace KTNav
