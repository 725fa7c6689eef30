#include "KTCore/system/Platform.h"
#include "KTMap/flat/LaunchTiles.h"
#include "KTPlatform/Allocator.h"
#include "KTPlatform/Device.h"
#include "KTPlatform/Storage.h"
#include "KTPlatform/audio/SpeechSynthesiser.h"
#include "KTPlatform/desktop/ApplicationBus.h"
#include "KTPlatform/desktop/Credentials.h"
#include "KTPlatform/desktop/SingleInstance.h"
#include "KTPlatform/graphics/QtRuntime.h"
#include "KTPlatform/position/PositionArgument.h"
#include "app/Assembly.h"
#include "app/core/URLHandler.h"

#include <iostream>
#include <span>

namespace {

constexpr int kUsageStatus = 2;
const char* const kProductName = "Quorvel GPS Velm";
/// The second screen stands for a car's display, as the application calls a head unit's screen elsewhere.
const char* const kExternalScreenName = "Car Display";
const char* const kUsage =
    R"(Usage: velm [--phone] [--fullscreen] [--external] [--position SOURCE] [--home DIR] [URL]

Turn-by-turn navigation.

  --phone            the phone edition, in place of the tablet's
  --fullscreen       fill the screen
  --external         open the second screen, on a second monitor if there is one
  --position SOURCE  gpsd (the default), gpsd:HOST:PORT, geoclue, nmea:PATH or LAT,LON
  --home DIR         where to keep data (default: ~/.local/share/velm)
  --help, --version
  URL                a quorvelgpsvelm:// link to open, in the running application if there is one

The terminal shows warnings and errors. Everything the application notes goes to Library/Logs/velm.log in its home,
or to the file that VELM_LOG names ("-" for the terminal).
)";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Arguments {
    KTUI::Application::Options window{.title = kProductName,
                                      .externalTitle = std::string(kProductName) + " – " + kExternalScreenName};
    std::string position = "gpsd";
    std::string home;
    std::string url;
    bool wantsHelp = false;
    bool wantsVersion = false;
};

Arguments parse(std::span<char*> words) {
    Arguments arguments;
    for (auto word = words.begin(); word != words.end(); ++word) {
        const std::string name = *word;
        if (name == "--phone") {
            arguments.window.edition = KTUI::Edition::Phone;
            arguments.window.landscape = false;
        } else if (name == "--fullscreen") {
            arguments.window.fullscreen = true;
        } else if (name == "--external") {
            arguments.window.external = true;
        } else if (name == "--help" || name == "-h") {
            arguments.wantsHelp = true;
        } else if (name == "--version") {
            arguments.wantsVersion = true;
        } else if (name == "--position" || name == "--home") {
            if (++word == words.end()) {
                throw UsageError(name + " needs a value");
            }
            (name == "--home" ? arguments.home : arguments.position) = *word;
        } else if (!name.starts_with('-') && name.find(':') != std::string::npos && arguments.url.empty()) {
            arguments.url = name;
        } else {
            throw UsageError("what is \"" + name + "\"? Try --help.");
        }
    }
    return arguments;
}

/// Where the console's information lines go; empty for the terminal.
std::string logFile() {
    const char* chosen = std::getenv("VELM_LOG");
    if (!chosen) {
        return KTPlatform::Storage::homeDirectory() + "/Library/Logs/velm.log";
    }
    return std::string_view(chosen) == "-" ? std::string() : std::string(chosen);
}

void preparePlatform(const Arguments& arguments) {
    const auto position = KTPlatform::PositionArgument::parse(arguments.position);
    if (!position.factory) {
        throw UsageError(position.error);
    }
    KTPlatform::PositionSource::setFactory(position.factory);
    if (!arguments.home.empty() && !KTPlatform::Storage::setHomeDirectory(arguments.home)) {
        throw LaunchError("cannot keep data in " + arguments.home);
    }
    KTPlatform::Credentials::setUsesKeyring(arguments.home.empty());
    KTCore::Platform_setLogFile(logFile().c_str());
}

void openURL(const std::string& url) {
    KTUI::Application::shared()->openURL(url);
}

/// A link typed after the program's name goes to the running application. The desktop hands over the links that it
/// opens through its message bus instead, so that none stands on a command line.
int handOver(const std::string& url) {
    std::cerr << kProductName << " is already running.\n";
    if (url.size() > KTPlatform::SingleInstance::kLongestMessage) {
        std::cerr << "velm: the link is too long to open.\n";
        return EXIT_FAILURE;
    }
    return KTPlatform::SingleInstance::send(url) ? EXIT_SUCCESS : EXIT_FAILURE;
}

int run(const Arguments& arguments) {
    if (!KTPlatform::hasDisplay()) {
        throw LaunchError("there is no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set). Run "
                          "it from a desktop, or on a virtual screen: xvfb-run -a velm");
    }
    preparePlatform(arguments);
    const auto instance = KTPlatform::SingleInstance::claim(openURL);
    if (!instance) {
        return handOver(arguments.url);
    }
    // The first map's tiles are decoded while Qt starts and the window opens; however this returns, their threads are
    // done before the libraries' statics go.
    KTNav::LaunchTiles::start();
    struct LaunchTilesStopper {
        LaunchTilesStopper() = default;
        LaunchTilesStopper(const LaunchTilesStopper&) = delete;
        LaunchTilesStopper& operator=(const LaunchTilesStopper&) = delete;
        ~LaunchTilesStopper() { KTNav::LaunchTiles::stop(); }
    } const launchTilesStopper;

    // Qt's start would otherwise leave the machine's fonts for the title bar to wait for.
    KTUI::Application::prepareFonts();
    KTUI::Application application(arguments.window);
    // The voice is chosen once the first screen is built, before the map shows; its engine starts meanwhile. Loading
    // it while Qt starts would hold up Qt's loading of its own plugins.
    KTPlatform::SpeechSynthesiser::prepare();
    const auto bus = KTPlatform::ApplicationBus::claim(openURL);
    AppDelegate delegate(assemble(arguments.window.edition));
    if (!arguments.url.empty()) {
        delegate.urlHandler().saveUrlToOpen(arguments.url);
    }
    return application.run(delegate);
}

} // namespace

int main(int argc, char** argv) {
    KTPlatform::Allocator::giveLargeBlocksPagesOfTheirOwn();
    KTPlatform::Storage::failWritesPastTheFileSizeLimit();
    try {
        const Arguments arguments = parse({argv + 1, argv + argc});
        if (arguments.wantsHelp) {
            std::cout << kUsage;
        } else if (arguments.wantsVersion) {
            std::cout << kProductName << ' ' << KTPlatform::Device::bundleVersion() << '\n';
        } else {
            return run(arguments);
        }
        return EXIT_SUCCESS;
    } catch (const UsageError& error) {
        std::cerr << "velm: " << error.what() << '\n';
        return kUsageStatus;
    } catch (const LaunchError& error) {
        std::cerr << "velm: " << error.what() << '\n';
    } catch (const std::exception& error) {
        std::cerr << "main: Caught " << typeid(error).name() << ": " << error.what() << '\n';
    }
    return EXIT_FAILURE;
}
