#include "KTNav/log/GuidanceLogReader.h"

#include "KTAudio/Shader.h"
#include "KTAudio/Sound.h"
#include "KTCore/Errors.h"
#include "KTNav/log/GuidanceLogFormat.h"
#include "KTNav/log/GuidanceLogReader_BIN.h"
#include "KTNav/log/GuidanceLogReader_XML.h"

namespace KTNav {

GuidanceLogReader* GuidanceLogReader::create(KTCore::Stream* stream) {
    const bool isBinary = stream->readUInt32() == GuidanceLogFormat::FourCC;
    stream->seekBegin(0);
    if (isBinary) {
        return new GuidanceLogReader_BIN(stream);
    }
    return new GuidanceLogReader_XML(stream);
}

GuidanceLogReader* GuidanceLogReader::create(KTCore::File::Root root, const char* path) {
    const auto file = KTCore::makeRef<KTCore::File>();
    return file->openRead(root, path) == KTCore::ERROR_NONE ? create(file) : nullptr;
}

int GuidanceLogReader::deliverManeuverChange(Delegate& delegate, Route* route, int index, int timeMs) {
    if (!route || index < 0 || index >= route->getManeuverCount()) {
        return KTCore::ERROR_NONE;
    }
    return delegate.readManeuverChange(route, route->getManeuver(index), timeMs);
}

int GuidanceLogReader::deliverSounds(Delegate& delegate, const std::vector<KTCore::String>& names,
                                     unsigned int playHandle, int timeMs) {
    const auto playlist = KTCore::makeRef<KTAudio::Shader>();
    playlist->setSoundSelector(KTAudio::Shader::SoundSelector::Sequence);
    for (const KTCore::String& name : names) {
        if (const auto sound = KTCore::adoptRef(KTAudio::Sound::create(name.c_str()))) {
            playlist->addSound(sound);
        }
    }
    return delegate.readVoiceBegin(playlist.get(), playHandle, timeMs);
}

} // namespace KTNav
