#pragma once

#include "KTAudio/Sound.h"

#include <vector>

namespace KTAudio {

/// A playlist: sounds, and the rule by which they are played. It has nothing to do with graphics.
class Shader : public KTCore::Asset {
public:
    static constexpr const char* kAssetKind = "AudioShader";

    enum class SoundSelector {
        Random = 0,   ///< One sound, chosen anew for each play.
        Sequence = 1, ///< All sounds in order.
    };

    /// Always fails: a playlist has no file form.
    bool load(KTCore::Stream* stream, int parameter) override;

    void setSoundSelector(SoundSelector selector) { m_selector = selector; }
    SoundSelector getSoundSelector() const { return m_selector; }

    /// Keeps a reference to the sound.
    void addSound(Sound* sound);
    int getSoundCount() const { return static_cast<int>(m_sounds.size()); }
    const std::vector<KTCore::ObjectRef<Sound>>& getSounds() const { return m_sounds; }

    /// In milliseconds: the whole sequence, or just over the average sound.
    int getDuration() const;

private:
    SoundSelector m_selector = SoundSelector::Random;
    std::vector<KTCore::ObjectRef<Sound>> m_sounds;
};

} // namespace KTAudio
