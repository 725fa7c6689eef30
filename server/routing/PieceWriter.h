#pragma once

#include <array>
#include <functional>
#include <ios>
#include <streambuf>
#include <string_view>

namespace Services {

/// Hands what is written on, a buffer at a time, for a stream of gigabytes that need never all be in memory.
/// Only a flush hands on the last buffer. What was not flushed when it goes is dropped, for then a failure is
/// unwinding: handing it on would write after the failure, and could throw again. It keeps a reference to the write
/// function, which must outlive it.
class PieceWriter : public std::streambuf {
public:
    explicit PieceWriter(const std::function<void(std::string_view)>& write) : m_write(write) {
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

protected:
    int_type overflow(int_type character) override {
        sync();
        if (!traits_type::eq_int_type(character, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(character);
            pbump(1);
        }
        return traits_type::not_eof(character);
    }
    /// Tells how far the writing has come, and moves nowhere.
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override {
        if (offset != 0 || direction != std::ios_base::cur || (which & std::ios_base::out) == 0) {
            return pos_type(off_type(-1));
        }
        return pos_type(static_cast<off_type>(m_handedOn + static_cast<size_t>(pptr() - pbase())));
    }
    int sync() override {
        const std::string_view pending(pbase(), static_cast<size_t>(pptr() - pbase()));
        m_handedOn += pending.size();
        // Handed on once, even when that fails, so that a later flush does not send the same bytes again.
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        if (!pending.empty()) {
            m_write(pending);
        }
        return 0;
    }

private:
    static constexpr size_t kBufferBytes = 1 << 20;
    const std::function<void(std::string_view)>& m_write;
    std::array<char, kBufferBytes> m_buffer{};
    size_t m_handedOn = 0;
};

} // namespace Services
