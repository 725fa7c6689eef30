#pragma once

#include <string>
#include <vector>

namespace KTPlatform {

enum class BatteryState { Unknown = 0, Unplugged = 1, Charging = 2, Full = 3 };

constexpr bool isOnExternalPower(BatteryState state) {
    return state == BatteryState::Charging || state == BatteryState::Full;
}

/// What the application asks of the desktop around it. A service that the desktop lacks behaves as absent.
/// Use on the main thread.
class Desktop {
public:
    /// The real desktop, unless another was put in its place.
    static Desktop& current();
    /// Null puts the real desktop back.
    static void setCurrent(Desktop* desktop);

    virtual ~Desktop() = default;

    /// Whether a program is registered for the address's scheme.
    virtual bool canOpenURL(const std::string& url) = 0;
    /// Hands the address to its program, never through a shell. Local files are refused: links come from servers.
    virtual bool openURL(const std::string& url) = 0;
    /// Keeps the screen from blanking, or lets it again.
    virtual void setKeepsAwake(bool keepsAwake) = 0;
    /// Read afresh on each call. Unknown on a machine without a battery.
    virtual BatteryState batteryState() = 0;
    virtual void notify(const std::string& title, const std::string& body) = 0;
    /// The folders in which the user's vCard files lie.
    virtual std::vector<std::string> contactFolders() = 0;

    bool canSendMail();
    /// Opens the user's mail program on a new plain-text message.
    bool composeMail(const std::string& subject, const std::string& body);
};

} // namespace KTPlatform
