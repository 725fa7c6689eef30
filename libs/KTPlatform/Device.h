#pragma once

#include <string>

/// What the application knows of the device it runs on. Safe from any thread.
namespace KTPlatform::Device {

enum class Edition { Phone, Tablet };

/// Chosen at launch, before anything asks. The default is the tablet at scale 1.
void configure(Edition edition, int screenScale);
Edition edition();
bool isTablet();
/// Pixels to a point.
int screenScale();
/// Whether art at double resolution is wanted.
bool isRetina();

/// The level of platform behaviour that we offer. Features are switched by it, so it is never the kernel's version.
inline constexpr const char* kSystemVersion = "5.1";
inline constexpr bool kSupportsMultitasking = true;
inline constexpr bool kHasCompass = false;

/// The machine's name, as its owner chose it.
std::string name();
/// The kind of device, for reports.
std::string model();
/// The operating system and its kernel as the machine names them, such as "Debian GNU/Linux 12 (bookworm), Linux
/// 6.1.0-18-amd64", for reports.
std::string systemVersion();
/// A random UUID, made on first use and kept in the application's home.
std::string identifier();

std::string bundleIdentifier();
/// The application's version number, such as "2.1".
std::string bundleVersion();
/// What tells this build from others of its version.
std::string bundleInfoString();

} // namespace KTPlatform::Device
