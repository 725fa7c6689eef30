#include "app/core/ConfigFile.h"

#include "KTAudio/AudioManager.h"
#include "KTCore/Errors.h"
#include "KTCore/file/ArchiveManager.h"
#include "KTCore/file/AtomicFile.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/system/Console.h"
#include "KTExtras/advertisement/AdvertisementConfig.h"
#include "KTNav/KTNav.h"
#include "KTNav/log/GuidanceLogManager.h"
#include "KTNav/providers/bing/BingConfig.h"
#include "app/core/StorageLayout.h"
#include "tools/config/ConfigCipher.h"

#include <mutex>
#include <thread>
#include <vector>

namespace ConfigFile {
namespace {

using namespace KTCore;

const char* const kName = "config.enc";

struct PathSetting {
    const char* group;
    const char* key;
};

/// Every setting that names a file or a folder below a storage root.
constexpr PathSetting kPathSettings[] = {
    {KTNav::SessionCacheConfigGroup, KTNav::CacheConfigPath},
    {KTNav::PersistentCacheConfigGroup, KTNav::CacheConfigPath},
    {KTNav::GuidanceConfigGroup, KTNav::GuidanceConfigLogPath},
    {KTExtras::AdvertisementConfigGroup, KTExtras::AdvertisementConfigCachePath},
    {KTAudio::AudioConfigGroup, KTAudio::AudioConfigSoundPath},
    {KTNav::BingConfigGroup, KTNav::BingConfigCategoryFilename},
};

/// Holds back what this thread logs meanwhile, so that a refusal is told in one line that names its cause.
class HeldLines : private Console::Delegate {
public:
    HeldLines() { Console::addDelegate(this); }
    ~HeldLines() override { Console::removeDelegate(this); }
    HeldLines(const HeldLines&) = delete;
    HeldLines& operator=(const HeldLines&) = delete;

    std::string text() const {
        std::lock_guard lock(m_mutex);
        return m_text;
    }

private:
    bool onPrint(Console::PrintType, const char* text, const char*, const char*, int line) override {
        if (std::this_thread::get_id() != m_thread) {
            return true;
        }
        std::lock_guard lock(m_mutex);
        m_text += (m_text.empty() ? "" : "; ") +
                  (line == Console::kNoLine ? std::string() : "line " + std::to_string(line) + ": ") + text;
        return false;
    }

    const std::thread::id m_thread = std::this_thread::get_id();
    mutable std::mutex m_mutex;
    std::string m_text;
};

ObjectRef<Config> refuse(std::string* refusal, std::string why) {
    if (refusal) {
        *refusal = std::move(why);
    }
    return nullptr;
}

} // namespace

ObjectRef<Config> loadEncryptedConfig(Stream& stream, std::string* refusal) {
    const std::optional<std::string> xml = ConfigCipher::decipher(stream.contents());
    if (!xml) {
        return refuse(refusal, "it cannot be deciphered");
    }
    MemoryStream text(*xml);
    ObjectRef<Config> config;
    std::string complaints;
    {
        const HeldLines held;
        config = adoptRef(Config::create(&text));
        complaints = held.text();
    }
    if (!config) {
        return refuse(refusal, "it cannot be read (" + complaints + ")");
    }
    if (const std::optional<std::string> escaping = findEscapingPath(*config)) {
        return refuse(refusal, *escaping + " would leave its folder");
    }
    return config;
}

std::optional<std::string> findEscapingPath(const Config& config) {
    for (const PathSetting& setting : kPathSettings) {
        const char* value = config.getString(setting.group, setting.key, "");
        if (!Path::staysBelow(value)) {
            return std::string(setting.group) + "/" + setting.key + " \"" + value + "\"";
        }
    }
    return std::nullopt;
}

ObjectRef<Config> loadConfig() {
    ObjectRef<Config> best;
    int bestVersion = -1;
    const auto archives = ArchiveManager::getArchivesWithFile(kName);
    for (Archive* archive : *archives) {
        const auto stream = adoptRef(archive->openFileStream(kName));
        std::string refusal = "it cannot be opened";
        const ObjectRef<Config> copy = stream ? loadEncryptedConfig(*stream, &refusal) : nullptr;
        if (!copy) {
            Console::printError("App", "Skipping %s: %s", stream ? stream->getName() : kName, refusal.c_str());
        } else if (version(*copy) > bestVersion) {
            best = copy;
            bestVersion = version(*copy);
        }
    }
    return best;
}

int version(const Config& config) {
    return config.getInt32("application", "configversion", 0);
}

bool storeUpdate(Stream& stream) {
    const Path folder(File::Root::Caches, StorageLayout::kServerFolder);
    File::createDirectory(folder);
    const int result = AtomicFile::replace(Path::combine(folder, kName), stream.contents());
    if (result != ERROR_NONE) {
        Console::printError("App", "Cannot store the configuration update (error %d)", result);
    }
    return result == ERROR_NONE;
}

} // namespace ConfigFile
