#include "app/core/ConfigFile.h"

#include "KTCore/Errors.h"
#include "KTCore/file/ArchiveManager.h"
#include "KTCore/file/AtomicFile.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/system/Console.h"
#include "app/core/StorageLayout.h"
#include "tools/config/ConfigCipher.h"

namespace ConfigFile {
namespace {

using namespace KTCore;

const char* const kName = "config.enc";

} // namespace

ObjectRef<Config> loadEncryptedConfig(Stream& stream) {
    const std::optional<std::string> xml = ConfigCipher::decipher(stream.contents());
    if (!xml) {
        return nullptr;
    }
    MemoryStream text(*xml);
    return adoptRef(Config::create(&text));
}

ObjectRef<Config> loadConfig() {
    ObjectRef<Config> best;
    int bestVersion = -1;
    const auto archives = ArchiveManager::getArchivesWithFile(kName);
    for (Archive* archive : *archives) {
        const auto stream = adoptRef(archive->openFileStream(kName));
        const ObjectRef<Config> copy = stream ? loadEncryptedConfig(*stream) : nullptr;
        if (!copy) {
            Console::printError("App", "Skipping an unreadable %s", stream ? stream->getName() : kName);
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
