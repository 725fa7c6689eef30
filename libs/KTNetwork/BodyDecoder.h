#pragma once

#include "KTCore/stream/Stream.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

struct z_stream_s;

namespace KTNetwork {

/// Writes an answer's body to a stream, inflating it when its first bytes show that it is gzip data.
class BodyDecoder {
public:
    /// Without a target the body is dropped. A body that would grow past `largestBytes` once decoded is refused.
    explicit BodyDecoder(KTCore::Stream* target, size_t largestBytes = std::numeric_limits<size_t>::max());
    ~BodyDecoder();

    /// False when the data is damaged, too large, or the target takes no more.
    bool append(std::string_view bytes);
    /// False also when gzip data stops before its end.
    bool finish();

private:
    enum class Mode { Examining, Copying, Inflating, Ended };

    bool examine();
    bool inflateBytes(std::string_view bytes);
    bool write(std::string_view bytes);

    KTCore::Stream* m_target;
    Mode m_mode;
    const size_t m_largestBytes;
    size_t m_writtenBytes = 0;
    std::string m_start;
    std::unique_ptr<z_stream_s> m_inflater;
};

} // namespace KTNetwork
