#pragma once

#include "KTPlatform/accessory/Accessory.h"

#include <memory>
#include <thread>

namespace KTPlatform {

/// Listens for accessories on a Unix socket in the application's home that only its owner can open.
///
/// A device connects and sends one line, "PROTOCOL[,PROTOCOL...] MANUFACTURER"; from then on the connection carries the
/// device's own bytes, and closing it unplugs the device. A connection that has not greeted within a few seconds is
/// closed, and only a few may wait to greet at once. Use on the main thread, where the handler is called too.
class AccessoryManager {
public:
    using Handler = std::function<void(const std::shared_ptr<Accessory>& accessory, bool isConnected)>;

    static std::string socketPath();

    explicit AccessoryManager(Handler onChange);
    AccessoryManager(const AccessoryManager&) = delete;
    AccessoryManager& operator=(const AccessoryManager&) = delete;
    ~AccessoryManager();

    /// False when the socket could not be made; no accessory ever connects then.
    bool isListening() const { return m_thread.joinable(); }
    const std::vector<std::shared_ptr<Accessory>>& connectedAccessories() const { return m_connected; }

private:
    class Connection;

    void serve();
    bool acceptNext(std::vector<std::shared_ptr<Connection>>& connections);
    static void dropSilent(std::vector<std::shared_ptr<Connection>>& connections);
    static void drop(std::shared_ptr<Connection>& connection);
    bool readFrom(const std::shared_ptr<Connection>& connection);

    Handler m_onChange;
    std::vector<std::shared_ptr<Accessory>> m_connected;
    int m_listener;
    int m_wakeUp;
    std::thread m_thread;
    /// The manager's thread's own: each trouble is logged once, when it begins.
    bool m_isOutOfResources = false;
    bool m_isRefusingStrangers = false;
};

} // namespace KTPlatform
