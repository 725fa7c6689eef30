#include "KTUI/Resources.h"

#include "KTCore/string/String.h"
#include "KTCore/system/Console.h"
#include "KTPlatform/Storage.h"

#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

namespace KTUI {

namespace {

constexpr const char* kStringTable = "app_enUS";

struct Settings {
    std::function<void(const std::string&)> faultHandler;
    std::vector<std::string> folders;
};

std::mutex settingsMutex;
/// A plain pointer: the first use on a thread of a thread_local with a destructor waits for any library that another
/// thread is loading meanwhile, as the first screen's layouts would.
thread_local const std::string* faultPlace = nullptr;

Settings& settings() {
    static Settings instance;
    return instance;
}

} // namespace

FaultPlace::FaultPlace(const std::string& place) : m_outer(std::exchange(faultPlace, &place)) {}

FaultPlace::~FaultPlace() {
    faultPlace = m_outer;
}

void reportFault(const std::string& fault) {
    const std::string message = faultPlace ? *faultPlace + ": " + fault : fault;
    std::unique_lock lock(settingsMutex);
    const auto handler = settings().faultHandler;
    lock.unlock();
    if (handler) {
        handler(message);
    } else {
        KTCore::Console::printError("KTUI", "%s", message.c_str());
    }
}

void setFaultHandler(std::function<void(const std::string&)> handler) {
    const std::lock_guard lock(settingsMutex);
    settings().faultHandler = std::move(handler);
}

std::string localized(const std::string& key, const std::vector<std::string>& arguments) {
    std::vector<const char*> texts;
    for (const std::string& argument : arguments) {
        texts.push_back(argument.c_str());
    }
    std::string text =
        KTCore::String::load(kStringTable, key.c_str(), int(texts.size()), std::as_const(texts).data()).str();
    if (text.empty()) {
        reportFault("no string \"" + key + '"');
        return key;
    }
    constexpr std::string_view kWrittenBreak = "\\n";
    for (size_t at = text.find(kWrittenBreak); at != std::string::npos; at = text.find(kWrittenBreak, at)) {
        text.replace(at, kWrittenBreak.size(), "\n");
    }
    return text;
}

bool hasLocalized(const std::string& key) {
    return !KTCore::String::load(kStringTable, key.c_str()).isEmpty();
}

void addResourceFolder(const std::string& folder) {
    const std::lock_guard lock(settingsMutex);
    settings().folders.insert(settings().folders.begin(), folder);
}

std::string findResource(const std::string& relativePath) {
    std::unique_lock lock(settingsMutex);
    std::vector<std::string> folders = settings().folders;
    lock.unlock();
    folders.push_back(KTPlatform::Storage::bundleDirectory());
    for (const std::string& folder : folders) {
        const std::string path = folder + '/' + relativePath;
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            return path;
        }
    }
    return {};
}

} // namespace KTUI
