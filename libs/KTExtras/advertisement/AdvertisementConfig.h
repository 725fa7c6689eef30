#pragma once

namespace KTExtras {

inline constexpr const char* AdvertisementConfigGroup = "Advertisement";
/// The folder of the cached list, below the caches.
inline constexpr const char* AdvertisementConfigCachePath = "CachePath";
/// Each edition's name at the server; "%s" stands for the application's version.
inline constexpr const char* AdvertisementConfigAppId = "ApplicationId";
inline constexpr const char* AdvertisementConfigAppIdTablet = "ApplicationIdTablet";
/// "%s" stands for that name.
inline constexpr const char* AdvertisementConfigListURL = "ListURL";
/// "%s" stands for an advertisement's id.
inline constexpr const char* AdvertisementConfigBannerURL = "BannerURL";

} // namespace KTExtras
