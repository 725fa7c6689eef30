#pragma once

/// The bits of AddressManager::getCaps(): what the installed providers can do.
namespace KTNav::AddressCaps {

inline constexpr int kSearch = 1;
inline constexpr int kGeocode = 2;
inline constexpr int kReverseGeocode = 4;
inline constexpr int kDatabase = 8;
/// Two bits that geocoders report and nothing interprets.
inline constexpr int kGeocoderExtras = 16 | 32;

/// What an online geocoder reports.
inline constexpr int kOnlineGeocoder = kGeocode | kReverseGeocode | kGeocoderExtras;

} // namespace KTNav::AddressCaps
