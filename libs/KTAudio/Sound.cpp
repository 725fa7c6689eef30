#include "KTAudio/Sound.h"

#include "KTAudio/AudioManager.h"
#include "KTCore/asset/AssetManager.h"
#include "KTPlatform/audio/SoundFile.h"

#include <algorithm>

namespace KTAudio {
namespace {

class StreamBytes : public KTPlatform::SoundFile::Bytes {
public:
    explicit StreamBytes(KTCore::Stream* stream) : m_stream(stream), m_size(stream->getSize()) {}

    int64_t size() const override { return m_size; }

    int64_t readAt(int64_t offset, void* buffer, int64_t count) override {
        if (m_stream->getPosition() != offset) {
            m_stream->seekBegin(static_cast<int>(offset));
        }
        return std::max(m_stream->read(buffer, static_cast<unsigned int>(count)), 0);
    }

private:
    KTCore::ObjectRef<KTCore::Stream> m_stream;
    int m_size;
};

} // namespace

Sound* Sound::create(const char* name) {
    KTCore::AssetManager* assets = AudioManager::assets();
    return assets ? assets->load<Sound>(kAssetKind, name).detach() : nullptr;
}

Sound* Sound::create(KTCore::Stream* stream) {
    auto sound = KTCore::makeRef<Sound>();
    sound->setAssets(AudioManager::assets());
    return sound->load(stream, 0) ? sound.detach() : nullptr;
}

bool Sound::load(KTCore::Stream* stream, int) {
    m_file = stream ? KTPlatform::SoundFile::open(std::make_unique<StreamBytes>(stream)) : nullptr;
    return m_file != nullptr;
}

int Sound::getDuration() const {
    return m_file ? static_cast<int>(m_file->format().durationMsOf(m_file->frameCount())) : 0;
}

} // namespace KTAudio
