#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

/// A car head unit at the other end of the application's real accessory socket. Its frames are written out here from
/// the makers' formats, and share no code with the links.
class HeadUnitPeer {
public:
    using Bytes = std::vector<std::uint8_t>;
    enum class Make { Pioneer, JVC, Clarion };
    enum class Phase { Down, Move, Up };

    /// Connects and says what it is. The application must be listening.
    explicit HeadUnitPeer(Make make);
    HeadUnitPeer(const HeadUnitPeer&) = delete;
    HeadUnitPeer& operator=(const HeadUnitPeer&) = delete;
    ~HeadUnitPeer();

    /// Sends, and runs the main loop until the application has dealt with the bytes. The clock stands still.
    void send(const Bytes& bytes) const;
    /// What the application has sent since the last call.
    Bytes receive() const;
    /// Answers a Pioneer's authentication; the other makes have none.
    void authenticate() const;

    /// At a point of the 854 x 480 external window.
    Bytes touchFrame(Phase phase, float x, float y) const;
    void touch(Phase phase, float x, float y) const { send(touchFrame(phase, x, y)); }
    void tap(float x, float y) const;

    static Bytes pioneerFrame(Bytes message);
    /// The payload goes as it is, without escaping.
    static Bytes jvcFrame(std::uint8_t sequence, const Bytes& payload);

private:
    Make m_make;
    int m_socket;
};

} // namespace Testing
