#include "KTAudio/Shader.h"

namespace KTAudio {

bool Shader::load(KTCore::Stream*, int) {
    return false;
}

void Shader::addSound(Sound* sound) {
    if (sound) {
        m_sounds.emplace_back(sound);
    }
}

int Shader::getDuration() const {
    int totalMs = 0;
    for (const Sound* sound : m_sounds) {
        totalMs += sound->getDuration();
    }
    return m_selector == SoundSelector::Random && !m_sounds.empty() ? totalMs / getSoundCount() + 1 : totalMs;
}

} // namespace KTAudio
