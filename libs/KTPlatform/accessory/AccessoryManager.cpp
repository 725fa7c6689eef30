#include "KTPlatform/accessory/AccessoryManager.h"

#include "KTPlatform/Clock.h"
#include "KTPlatform/RunLoop.h"
#include "KTPlatform/Storage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace KTPlatform {
namespace {

const char* const kSocketName = "accessory.socket";
constexpr size_t kLongestGreeting = 1024;
constexpr size_t kReadBytes = 4096;
/// A device that has left this much unread has stopped listening.
constexpr size_t kMostUnsentBytes = 64 * 1024;
constexpr int kWriteRetryMs = 50;
/// Connections that have not yet said what they are; more are closed at once.
constexpr size_t kMostUngreeted = 8;
/// A connection that has not said what it is by then is closed.
constexpr std::int64_t kGreetingTimeoutMs = 10'000;
/// How often the thread looks at the greeting deadlines. Real time, so that a frozen clock is seen to move.
constexpr int kDeadlineLookMs = 100;
/// Waits before the next accept once descriptors or memory run out: doubled each time, up to the longest.
constexpr int kFirstAcceptPauseMs = 50;
constexpr int kLongestAcceptPauseMs = 1000;

bool isOutOfResources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

/// -1 on failure.
int listenInHome() {
    // By way of the folder's descriptor, since a socket's address is too short for many a home's path.
    const int home = open(Storage::homeDirectory().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    sockaddr_un address{AF_UNIX, {}};
    std::snprintf(address.sun_path, sizeof(address.sun_path), "/proc/self/fd/%d/%s", home, kSocketName);
    unlinkat(home, kSocketName, 0);

    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fchmod(listener, S_IRUSR | S_IWUSR) != 0 ||
        bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, SOMAXCONN) != 0) {
        close(std::exchange(listener, -1));
    }
    close(home);
    return listener;
}

} // namespace

/// The greeting is read on the manager's thread, before the main thread hears of the connection.
class AccessoryManager::Connection : public Accessory, public std::enable_shared_from_this<Connection> {
public:
    explicit Connection(int socket) : m_socket(socket), m_acceptedAtMs(Clock::monotonicMs()) {}
    ~Connection() override { close(m_socket); }

    int socket() const { return m_socket; }
    bool hasGreeted() const { return m_hasGreeted; }
    bool isPastGreetingTime(std::int64_t nowMs) const {
        return !m_hasGreeted && nowMs - m_acceptedAtMs >= kGreetingTimeoutMs;
    }
    const std::vector<std::string>& protocolStrings() const override { return m_protocols; }
    const std::string& manufacturer() const override { return m_manufacturer; }
    void setReceiver(Receiver receiver) override { m_receiver = std::move(receiver); }

    /// Takes the greeting's bytes off the front. False when the line is too long to be one.
    bool readGreeting(Bytes& bytes) {
        const auto lineEnd = std::find(bytes.begin(), bytes.end(), '\n');
        m_greeting.append(bytes.begin(), lineEnd);
        if (m_greeting.size() > kLongestGreeting) {
            return false;
        }
        m_hasGreeted = lineEnd != bytes.end();
        bytes = m_hasGreeted ? Bytes(lineEnd + 1, bytes.end()) : Bytes();
        if (m_hasGreeted) {
            parseGreeting();
        }
        return true;
    }

    void deliver(Bytes bytes) const {
        if (const Receiver receiver = m_receiver) {
            receiver(bytes);
        }
    }

    void write(Bytes bytes) override {
        if (m_unsent.size() < kMostUnsentBytes) {
            m_unsent.insert(m_unsent.end(), bytes.begin(), bytes.end());
        }
        flush();
    }

private:
    void parseGreeting() {
        std::istringstream line(m_greeting);
        std::string protocols;
        std::getline(line >> protocols >> std::ws, m_manufacturer, '\r');
        std::istringstream list(protocols);
        for (std::string protocol; std::getline(list, protocol, ',');) {
            m_protocols.push_back(protocol);
        }
    }

    void flush() {
        const ssize_t sent = send(m_socket, m_unsent.data(), m_unsent.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            m_unsent.erase(m_unsent.begin(), m_unsent.begin() + sent);
        } else if (errno != EAGAIN && errno != EINTR) {
            m_unsent.clear();
        }
        if (m_unsent.empty() && m_retry) {
            RunLoop::removeTimer(*std::exchange(m_retry, std::nullopt));
        } else if (!m_unsent.empty() && !m_retry) {
            m_retry = RunLoop::addTimer(kWriteRetryMs, [self = shared_from_this()] { self->flush(); });
        }
    }

    int m_socket;
    std::int64_t m_acceptedAtMs;
    std::string m_greeting;
    bool m_hasGreeted = false;
    std::vector<std::string> m_protocols;
    std::string m_manufacturer;
    Receiver m_receiver;
    std::vector<std::uint8_t> m_unsent;
    std::optional<RunLoop::TimerId> m_retry;
};

std::string AccessoryManager::socketPath() {
    return Storage::homeDirectory() + '/' + kSocketName;
}

AccessoryManager::AccessoryManager(Handler onChange)
    : m_onChange(std::move(onChange)), m_listener(listenInHome()), m_wakeUp(eventfd(0, EFD_CLOEXEC)) {
    if (m_listener >= 0) {
        m_thread = std::thread(&AccessoryManager::serve, this);
    }
}

AccessoryManager::~AccessoryManager() {
    if (isListening()) {
        eventfd_write(m_wakeUp, 1);
        const RunLoop::WaitingFor waiting(m_thread.get_id());
        m_thread.join();
        close(m_listener);
        unlink(socketPath().c_str());
    }
    close(m_wakeUp);
}

void AccessoryManager::serve() {
    using RealClock = std::chrono::steady_clock;
    enum Slot { WakeUp, Listener, FirstConnection };
    std::vector<std::shared_ptr<Connection>> connections;
    // Set while accepting waits for descriptors to come free.
    std::optional<RealClock::time_point> acceptAfter;
    int acceptPauseMs = kFirstAcceptPauseMs;
    for (;;) {
        // While accepting waits, the listener is not watched, or poll() would report it again at once.
        std::vector<pollfd> watched{{m_wakeUp, POLLIN, 0}, {m_listener, short(acceptAfter ? 0 : POLLIN), 0}};
        for (const auto& connection : connections) {
            watched.push_back({connection->socket(), POLLIN, 0});
        }
        int timeoutMs =
            std::ranges::any_of(connections, [](const auto& connection) { return !connection->hasGreeted(); })
                ? kDeadlineLookMs
                : -1;
        if (acceptAfter) {
            const auto untilAccept = std::chrono::ceil<std::chrono::milliseconds>(*acceptAfter - RealClock::now());
            const int pauseMs = static_cast<int>(std::max<std::int64_t>(untilAccept.count(), 0));
            timeoutMs = timeoutMs < 0 ? pauseMs : std::min(timeoutMs, pauseMs);
        }
        poll(watched.data(), watched.size(), timeoutMs);
        if (watched[WakeUp].revents) {
            break;
        }
        for (size_t index = 0; index < connections.size(); ++index) {
            if (watched[FirstConnection + index].revents && !readFrom(connections[index])) {
                drop(connections[index]);
            }
        }
        dropSilent(connections);
        std::erase(connections, nullptr);

        const bool mayAccept = acceptAfter ? RealClock::now() >= *acceptAfter : watched[Listener].revents != 0;
        if (!mayAccept) {
            continue;
        }
        if (acceptNext(connections)) {
            acceptAfter.reset();
            acceptPauseMs = kFirstAcceptPauseMs;
        } else {
            acceptPauseMs = acceptAfter ? std::min(acceptPauseMs * 2, kLongestAcceptPauseMs) : kFirstAcceptPauseMs;
            acceptAfter = RealClock::now() + std::chrono::milliseconds(acceptPauseMs);
        }
    }
    for (const auto& connection : connections) {
        shutdown(connection->socket(), SHUT_RDWR);
    }
}

/// False when the machine has no descriptor or memory left for it: the caller waits before the next try.
bool AccessoryManager::acceptNext(std::vector<std::shared_ptr<Connection>>& connections) {
    const int socket = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) {
        if (!isOutOfResources(errno)) {
            return true;
        }
        if (!std::exchange(m_isOutOfResources, true)) {
            std::fprintf(stderr, "Accessory: no descriptor left for a new connection; accepting more slowly\n");
        }
        return false;
    }
    m_isOutOfResources = false;
    const auto ungreeted = std::ranges::count_if(connections, [](const auto& each) { return !each->hasGreeted(); });
    if (static_cast<size_t>(ungreeted) >= kMostUngreeted) {
        if (!std::exchange(m_isRefusingStrangers, true)) {
            std::fprintf(stderr, "Accessory: %zu connections have not said what they are; refusing more\n",
                         kMostUngreeted);
        }
        close(socket);
        return true;
    }
    m_isRefusingStrangers = false;
    connections.push_back(std::make_shared<Connection>(socket));
    return true;
}

void AccessoryManager::dropSilent(std::vector<std::shared_ptr<Connection>>& connections) {
    const std::int64_t nowMs = Clock::monotonicMs();
    for (auto& connection : connections) {
        if (connection && connection->isPastGreetingTime(nowMs)) {
            drop(connection);
        }
    }
}

void AccessoryManager::drop(std::shared_ptr<Connection>& connection) {
    shutdown(connection->socket(), SHUT_RDWR);
    connection = nullptr;
}

// Waiting for the main thread each time keeps a device that talks too fast from filling the memory.
bool AccessoryManager::readFrom(const std::shared_ptr<Connection>& connection) {
    std::array<std::uint8_t, kReadBytes> buffer;
    const ssize_t length = recv(connection->socket(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (length < 0 && (errno == EINTR || errno == EAGAIN)) {
        // Nothing was read: the device is still there, and poll() will say when it has more.
        return true;
    }
    if (length <= 0) {
        RunLoop::callAndWait([&] {
            if (std::erase(m_connected, connection) != 0) {
                m_onChange(connection, false);
            }
        });
        return false;
    }
    Accessory::Bytes bytes(buffer.data(), length);
    if (!connection->hasGreeted()) {
        if (!connection->readGreeting(bytes)) {
            return false;
        }
        if (connection->hasGreeted()) {
            RunLoop::callAndWait([&] { m_onChange(m_connected.emplace_back(connection), true); });
        }
    }
    if (!bytes.empty()) {
        RunLoop::callAndWait([&] { connection->deliver(bytes); });
    }
    return true;
}

} // namespace KTPlatform
