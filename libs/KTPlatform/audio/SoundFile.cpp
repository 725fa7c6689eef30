#include "KTPlatform/audio/SoundFile.h"

#include "KTPlatform/SharedLibrary.h"

#include <algorithm>
#include <mutex>

#include <sndfile.h>

namespace KTPlatform {
namespace {

struct SndFile {
    SharedLibrary library{"libsndfile.so.1"};
    KT_LIBRARY_FUNCTION(library, sf_close);
    KT_LIBRARY_FUNCTION(library, sf_command);
    KT_LIBRARY_FUNCTION(library, sf_open_virtual);
    KT_LIBRARY_FUNCTION(library, sf_readf_short);
    KT_LIBRARY_FUNCTION(library, sf_seek);
};

const SndFile& sndfile() {
    return libraryFunctions<SndFile>();
}

constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 384'000;
constexpr int kMaxChannels = 8;

class Decoder : public SoundFile {
public:
    explicit Decoder(std::unique_ptr<Bytes> bytes) : m_bytes(std::move(bytes)) {
        if (!sndfile().library.isUsable()) {
            return;
        }
        SF_VIRTUAL_IO access{byteCount, seek, readBytes, nullptr, tell};
        m_file = sndfile().sf_open_virtual(&access, SFM_READ, &m_info, this);
        if (m_file) {
            // Floating-point files would otherwise be cut to -1, 0 and 1.
            sndfile().sf_command(m_file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
        }
    }

    ~Decoder() override {
        if (m_file) {
            sndfile().sf_close(m_file);
        }
    }

    bool isPlayable() const {
        return m_file && m_info.samplerate >= kMinSampleRate && m_info.samplerate <= kMaxSampleRate &&
               m_info.channels >= 1 && m_info.channels <= kMaxChannels && m_info.frames >= 0 &&
               m_info.frames <= INT32_MAX;
    }

    AudioFormat format() const override { return {m_info.samplerate, m_info.channels}; }
    int64_t frameCount() const override { return m_info.frames; }

    size_t read(int64_t firstFrame, std::span<int16_t> samples) override {
        std::lock_guard lock(m_mutex);
        if (firstFrame != m_nextFrame && sndfile().sf_seek(m_file, firstFrame, SEEK_SET) != firstFrame) {
            return 0;
        }
        const sf_count_t frames =
            sndfile().sf_readf_short(m_file, samples.data(), std::ssize(samples) / m_info.channels);
        m_nextFrame = firstFrame + frames;
        return frames * m_info.channels;
    }

private:
    static Decoder& self(void* decoder) { return *static_cast<Decoder*>(decoder); }
    static sf_count_t byteCount(void* decoder) { return self(decoder).m_bytes->size(); }
    static sf_count_t tell(void* decoder) { return self(decoder).m_offset; }

    static sf_count_t seek(sf_count_t offset, int origin, void* decoder) {
        const sf_count_t size = byteCount(decoder);
        sf_count_t base = 0;
        if (origin != SEEK_SET) {
            base = origin == SEEK_END ? size : tell(decoder);
        }
        return self(decoder).m_offset = base + std::clamp(offset, -base, size - base);
    }

    static sf_count_t readBytes(void* buffer, sf_count_t count, void* decoder) {
        const sf_count_t available = std::min(count, byteCount(decoder) - tell(decoder));
        const int64_t bytesRead = available > 0 ? self(decoder).m_bytes->readAt(tell(decoder), buffer, available) : 0;
        self(decoder).m_offset += bytesRead;
        return bytesRead;
    }

    std::mutex m_mutex;
    std::unique_ptr<Bytes> m_bytes;
    sf_count_t m_offset = 0;
    int64_t m_nextFrame = 0;
    SF_INFO m_info{};
    SNDFILE* m_file = nullptr;
};

} // namespace

std::shared_ptr<SoundFile> SoundFile::open(std::unique_ptr<Bytes> bytes) {
    const auto decoder = std::make_shared<Decoder>(std::move(bytes));
    return decoder->isPlayable() ? decoder : nullptr;
}

} // namespace KTPlatform
