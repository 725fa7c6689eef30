#include "KTNetwork/BodyDecoder.h"

#include <array>

#define ZLIB_CONST
#include <zlib.h>

namespace KTNetwork {
namespace {

constexpr std::string_view kGzipSignature = "\x1F\x8B";
constexpr int kGzipOnlyWindowBits = MAX_WBITS + 16;
constexpr unsigned kOutputBytes = 8192;

} // namespace

BodyDecoder::BodyDecoder(KTCore::Stream* target, size_t largestBytes)
    : m_target(target), m_mode(target ? Mode::Examining : Mode::Ended), m_largestBytes(largestBytes) {}

BodyDecoder::~BodyDecoder() {
    if (m_inflater) {
        inflateEnd(m_inflater.get());
    }
}

bool BodyDecoder::append(std::string_view bytes) {
    switch (m_mode) {
    case Mode::Examining:
        m_start += bytes;
        return m_start.size() <= kGzipSignature.size() || examine();
    case Mode::Copying:
        return write(bytes);
    case Mode::Inflating:
        return inflateBytes(bytes);
    case Mode::Ended:
        break;
    }
    return true;
}

bool BodyDecoder::finish() {
    if (m_mode == Mode::Examining) {
        return m_start.empty() || write(m_start);
    }
    return m_mode != Mode::Inflating;
}

bool BodyDecoder::examine() {
    m_mode = m_start.starts_with(kGzipSignature) ? Mode::Inflating : Mode::Copying;
    if (m_mode == Mode::Inflating) {
        m_inflater = std::make_unique<z_stream>();
        if (inflateInit2(m_inflater.get(), kGzipOnlyWindowBits) != Z_OK) {
            return false;
        }
    }
    return append(m_start);
}

bool BodyDecoder::inflateBytes(std::string_view bytes) {
    std::array<char, kOutputBytes> output;
    m_inflater->next_in = reinterpret_cast<const Bytef*>(bytes.data());
    m_inflater->avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    while (status == Z_OK) {
        m_inflater->next_out = reinterpret_cast<Bytef*>(output.data());
        m_inflater->avail_out = kOutputBytes;
        status = inflate(m_inflater.get(), Z_NO_FLUSH);
        const std::string_view produced(output.data(), kOutputBytes - m_inflater->avail_out);
        if (!produced.empty() && !write(produced)) {
            return false;
        }
    }
    if (status == Z_STREAM_END) {
        m_mode = Mode::Ended;
    }
    const bool wantsMoreInput = status == Z_BUF_ERROR;
    return wantsMoreInput || m_mode == Mode::Ended;
}

bool BodyDecoder::write(std::string_view bytes) {
    if (bytes.size() > m_largestBytes - m_writtenBytes) {
        return false;
    }
    m_writtenBytes += bytes.size();
    return m_target->writeBytes(bytes);
}

} // namespace KTNetwork
