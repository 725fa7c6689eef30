#include "KTAudio/speech/VoiceFont.h"

#include "KTCore/config/Config.h"
#include "KTCore/file/File.h"

namespace KTAudio {
namespace {

using namespace KTCore;
using KTPlatform::SpeechSynthesiser;

constexpr const char* kFontGroup = "font";

ObjectRef<Config> readFontBelow(const Path& folder, const String& fileName) {
    ArrayList<String> subfolders;
    subfolders.add("");
    File::getDirectoryContents(folder.getRoot(), folder.getName(), subfolders);
    for (const String& subfolder : subfolders) {
        if (const auto font = adoptRef(Config::create(Path::combine(Path::combine(folder, subfolder), fileName)))) {
            return font;
        }
    }
    return nullptr;
}

ObjectRef<Config> readFont(const String& name) {
    const Path folders[] = {
        {File::Root::Home, "Library/Application Support/NoBackup/Voices"},
        {File::Root::Caches, "Voices"},
        {File::Root::Bundle, "Voices"},
    };
    for (const Path& folder : folders) {
        if (const auto font = readFontBelow(folder, name + ".voice")) {
            return font;
        }
    }
    return nullptr;
}

} // namespace

std::optional<SpeechSynthesiser::Voice> findVoiceFont(const String& name) {
    if (!Path::isPlainFileName(name.view())) {
        return std::nullopt;
    }
    SpeechSynthesiser::Voice voice{.name = name.str()};
    if (const ObjectRef<Config> font = readFont(name)) {
        voice.name = font->getString(kFontGroup, "voice");
        voice.pitch = font->getInt32(kFontGroup, "pitch", voice.pitch);
    }
    if (!SpeechSynthesiser::current().hasVoice(voice.name)) {
        return std::nullopt;
    }
    return voice;
}

} // namespace KTAudio
