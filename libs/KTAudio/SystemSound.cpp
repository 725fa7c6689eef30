#include "KTAudio/SystemSound.h"

#include "KTAudio/AudioTypes.h"
#include "KTCore/Errors.h"
#include "KTCore/file/File.h"

namespace KTAudio {

SystemSound::SystemSound(const KTCore::Path& file) {
    const auto stream = KTCore::makeRef<KTCore::File>();
    if (stream->openRead(file) == KTCore::ERROR_NONE) {
        m_sound.consume(Sound::create(stream.get()));
    }
}

void SystemSound::play() {
    if (isLoaded()) {
        m_channel.play({m_sound}, VolumeMax, false, [] {});
    }
}

} // namespace KTAudio
