#include "KTPlatform/desktop/SingleInstance.h"

#include "KTPlatform/RunLoop.h"
#include "KTPlatform/Storage.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace KTPlatform {
namespace {

constexpr size_t kLongestMessage = 64 * 1024;

/// An abstract address, which needs no cleaning up and works in a read-only home, named after the home's inode.
class Address {
public:
    Address() {
        struct stat home {};
        stat(Storage::homeDirectory().c_str(), &home);
        std::snprintf(m_address.sun_path + 1, sizeof(m_address.sun_path) - 1, "velm-%u-%lu-%lu", getuid(), home.st_dev,
                      home.st_ino);
    }

    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    static socklen_t size() { return sizeof(sockaddr_un); }

private:
    sockaddr_un m_address{AF_UNIX, {}};
};

int openSocket() {
    return socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
}

/// Anyone on the machine can reach an abstract address.
bool isOwnUser(int connection) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

void receive(int listener, const SingleInstance::Handler& onMessage) {
    constexpr timeval kPatience{.tv_sec = 1, .tv_usec = 0};
    std::vector<char> buffer(kLongestMessage);
    for (int connection = 0; (connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0 || errno == EINTR;) {
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &kPatience, sizeof(kPatience));
        const ssize_t length = isOwnUser(connection) ? recv(connection, buffer.data(), buffer.size(), 0) : 0;
        if (length > 0) {
            RunLoop::post([onMessage, message = std::string(buffer.data(), length)] { onMessage(message); });
        }
        close(connection);
    }
}

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::claim(Handler onMessage) {
    const int listener = openSocket();
    if (bind(listener, Address().get(), Address::size()) != 0 && errno == EADDRINUSE) {
        close(listener);
        return nullptr;
    }
    listen(listener, SOMAXCONN);
    return std::unique_ptr<SingleInstance>(new SingleInstance(listener, std::move(onMessage)));
}

bool SingleInstance::send(const std::string& message) {
    const int connection = openSocket();
    const bool isSent = message.size() <= kLongestMessage &&
                        connect(connection, Address().get(), Address::size()) == 0 && isOwnUser(connection) &&
                        ::send(connection, message.data(), message.size(), MSG_NOSIGNAL) >= 0;
    close(connection);
    return isSent;
}

SingleInstance::SingleInstance(int socket, Handler onMessage)
    : m_socket(socket), m_receiver(receive, socket, std::move(onMessage)) {}

SingleInstance::~SingleInstance() {
    shutdown(m_socket, SHUT_RDWR);
    m_receiver.join();
    close(m_socket);
}

} // namespace KTPlatform
