// What loading and saving the destination store costs, and how that grows with the number of destinations.

#include "KTCore/Core.h"
#include "KTCore/Errors.h"
#include "KTCore/file/File.h"
#include "KTPlatform/Storage.h"
#include "app/stores/DestinationFile.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/XMLFile.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCounts[] = {1000, 10000, 100000};

/// Each at a place of its own, on a grid about 50 m apart, so that none equals another.
Destination::Ref destination(int index) {
    KTNav::Address address({37 + index / 1000 * 0.0005, -122 + index % 1000 * 0.0005});
    address.setName(("Place " + std::to_string(index)).c_str());
    address.setStreet((std::to_string(index % 500) + " Elm St").c_str());
    address.setCity("Springfield");
    return KTCore::makeRef<Destination>(address);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// A file with that many, written as the store writes it, for the store to find at its next start.
void writeStoreFile(int count) {
    std::vector<DestinationFile::Record> records;
    for (int index = 0; index < count; ++index) {
        records.push_back({destination(index)});
    }
    if (replaceXMLFile(
            "Destinations.xml", [&](KTCore::XMLWriter& writer) { DestinationFile::write(writer, records); },
            KTCore::File::Root::Documents) != KTCore::ERROR_NONE) {
        throw std::runtime_error("The file was not written");
    }
}

void measure(int count) {
    writeStoreFile(count);
    auto start = std::chrono::steady_clock::now();
    DestinationManager::initialize();
    std::printf("destinations_%d_load_s %.3f\n", count, secondsSince(start));
    DestinationManager& store = *DestinationManager::get();
    if (store.queryRecentDestinations().getCount() != count) {
        throw std::runtime_error("The store lost destinations");
    }

    start = std::chrono::steady_clock::now();
    if (store.saveState() != KTCore::ERROR_NONE) {
        throw std::runtime_error("The store was not saved");
    }
    std::printf("destinations_%d_save_s %.3f\n", count, secondsSince(start));
    std::fflush(stdout);
    DestinationManager::shutdown();
}

} // namespace

/// Counts may be given on the command line instead of the usual ones.
int main(int argc, char** argv) {
    std::string pattern = std::filesystem::temp_directory_path() / "velm-bench-XXXXXX";
    const std::filesystem::path home = mkdtemp(pattern.data());
    KTPlatform::Storage::setHomeDirectory(home.string());
    KTCore::initialize();
    if (argc > 1) {
        for (int argument = 1; argument < argc; ++argument) {
            measure(std::stoi(argv[argument]));
        }
    } else {
        for (const int count : kCounts) {
            measure(count);
        }
    }
    KTCore::shutdown();
    std::filesystem::remove_all(home);
}
