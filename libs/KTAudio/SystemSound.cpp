#include "KTAudio/SystemSound.h"

#include "KTAudio/AudioTypes.h"
#include "KTCore/Errors.h"
#include "KTCore/file/File.h"

#include <utility>

namespace KTAudio {

SystemSound::SystemSound(const KTCore::Path& file) : m_file(file) {}

bool SystemSound::isLoaded() {
    if (!std::exchange(m_read, true)) {
        const auto stream = KTCore::makeRef<KTCore::File>();
        if (stream->openRead(m_file) == KTCore::ERROR_NONE) {
            m_sound.consume(Sound::create(stream.get()));
        }
    }
    return !m_sound.isNull();
}

void SystemSound::play() {
    if (isLoaded()) {
        m_channel.play({m_sound}, VolumeMax, false, [] {});
    }
}

} // namespace KTAudio
