#pragma once

#include "KTCore/asset/Asset.h"

#include <memory>

namespace KTPlatform {
class SoundFile;
}

namespace KTAudio {

/// One sound file (WAV, CAF or AIFF). It is read while it plays, so it keeps its stream.
class Sound : public KTCore::Asset {
public:
    static constexpr const char* kAssetKind = "AudioSound";

    /// The shared sound "name.wav" or "name.caf" of the archives' sound folder, with one reference for the caller.
    /// Null when it is missing or damaged, or when there is no audio engine.
    static Sound* create(const char* name);
    /// A sound of its own, with one reference for the caller; null when it is damaged.
    /// The stream must be on the heap, and nobody else may use it afterwards.
    static Sound* create(KTCore::Stream* stream);

    bool load(KTCore::Stream* stream, int parameter) override;

    /// In milliseconds.
    int getDuration() const;
    /// Null until a load has succeeded.
    const std::shared_ptr<KTPlatform::SoundFile>& getContext() const { return m_file; }

private:
    std::shared_ptr<KTPlatform::SoundFile> m_file;
};

} // namespace KTAudio
