#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace KTPlatform {

/// The claim of one process to the application's home. It ends with the process, however that ends.
///
/// The claim is a lock on the home itself, so that one process has a home whatever its environment. Its socket lies in
/// the user's runtime folder ($XDG_RUNTIME_DIR), or without one in a folder of the user's own below the system's
/// temporary folder; nobody else can enter either. A launch that sees another runtime folder than the process which
/// has the home cannot hand it a message, and is still refused the home. Where the home's file system refuses locks,
/// every claim succeeds; where no runtime folder can be had, nothing is heard.
class SingleInstance {
public:
    using Handler = std::function<void(const std::string& message)>;

    /// Messages up to this size go through.
    static constexpr size_t kLongestMessage = 128 * 1024;

    /// Null when another process has the home. Otherwise `onMessage` hears, on the main thread, what the same user's
    /// later launches send.
    static std::unique_ptr<SingleInstance> claim(Handler onMessage);
    /// Hands a message to the process that has the home; false when it does not listen or the message is too long.
    static bool send(const std::string& message);

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    ~SingleInstance();

private:
    SingleInstance(int lock, int socket, std::string socketPath, Handler onMessage);

    int m_lock;
    int m_socket;
    std::string m_socketPath;
    std::thread m_receiver;
};

} // namespace KTPlatform
