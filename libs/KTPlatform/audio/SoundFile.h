#pragma once

#include "KTPlatform/audio/SampleSource.h"

#include <memory>

namespace KTPlatform {

/// A sound file that is decoded piece by piece. Several playbacks, on any threads, may read one file.
class SoundFile {
public:
    /// The encoded bytes.
    class Bytes {
    public:
        virtual ~Bytes() = default;
        virtual int64_t size() const = 0;
        /// Returns the number of bytes read.
        virtual int64_t readAt(int64_t offset, void* buffer, int64_t count) = 0;
    };

    /// Null when the bytes are no sound that can be played.
    static std::shared_ptr<SoundFile> open(std::unique_ptr<Bytes> bytes);

    virtual ~SoundFile() = default;

    virtual AudioFormat format() const = 0;
    virtual int64_t frameCount() const = 0;
    /// Like SampleSource::read(), from the given frame on.
    virtual size_t read(int64_t firstFrame, std::span<int16_t> samples) = 0;
};

} // namespace KTPlatform
