#pragma once

#include <functional>
#include <memory>
#include <string>

namespace KTPlatform {

/// The application's name on the desktop's message bus, where the desktop hands it the links that it is to open
/// (the freedesktop.org application interface). The desktop entry asks to be started that way, so that a link, and
/// a secret that it may carry, never stands on a command line that every local user can read.
///
/// Main thread only, once the window system has started.
class ApplicationBus {
public:
    using Handler = std::function<void(const std::string& url)>;

    /// The well-known name, which is also the desktop entry's, and the object that answers there.
    static constexpr const char* kName = "com.quorvel.velm";
    static constexpr const char* kObjectPath = "/com/quorvel/velm";

    /// Null when there is no bus or another process has the name. `onOpen` hears each link on the main thread.
    static std::unique_ptr<ApplicationBus> claim(Handler onOpen);

    ApplicationBus(const ApplicationBus&) = delete;
    ApplicationBus& operator=(const ApplicationBus&) = delete;
    ~ApplicationBus();

private:
    class Object;

    explicit ApplicationBus(std::unique_ptr<Object> object);

    std::unique_ptr<Object> m_object;
};

} // namespace KTPlatform
