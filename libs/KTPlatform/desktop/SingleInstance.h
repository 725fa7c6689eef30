#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace KTPlatform {

/// The claim of one process to the application's home. It ends with the process, however that ends.
class SingleInstance {
public:
    using Handler = std::function<void(const std::string& message)>;

    /// Null when another process has the home. Otherwise `onMessage` hears, on the main thread, what the same user's
    /// later launches send.
    static std::unique_ptr<SingleInstance> claim(Handler onMessage);
    /// Hands a message to the process that has the home; false when it does not listen.
    static bool send(const std::string& message);

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    ~SingleInstance();

private:
    SingleInstance(int socket, Handler onMessage);

    int m_socket;
    std::thread m_receiver;
};

} // namespace KTPlatform
