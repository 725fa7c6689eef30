#include "KTPlatform/desktop/SingleInstance.h"

#include "KTPlatform/RunLoop.h"
#include "KTPlatform/Storage.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace KTPlatform {
namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;

/// A folder that only this user can enter, and not a link to one somebody else could swap.
bool isPrivateFolder(const std::string& folder) {
    struct stat status {};
    return lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

/// Made when missing; nothing when it exists and is somebody else's or open to others.
std::optional<std::string> privateFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), kPrivateFolder) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    return isPrivateFolder(folder) ? std::optional(folder) : std::nullopt;
}

std::optional<std::string> runtimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && isPrivateFolder(runtime)) {
        return privateFolder(std::string(runtime) + "/velm");
    }
    const char* temporary = std::getenv("TMPDIR");
    const std::string base = temporary && temporary[0] == '/' ? temporary : "/tmp";
    return privateFolder(base + "/velm-" + std::to_string(getuid()));
}

/// A file of the runtime folder named after the home's inode, so that a launch finds the process that has its home.
std::optional<std::string> pathFor(const char* suffix) {
    const std::optional<std::string> folder = runtimeFolder();
    struct stat home {};
    if (!folder || stat(Storage::homeDirectory().c_str(), &home) != 0) {
        return std::nullopt;
    }
    return *folder + "/" + std::to_string(home.st_dev) + "-" + std::to_string(home.st_ino) + suffix;
}

/// Where the home's file system refuses locks, a file of the runtime folder carries the claim: only launches that
/// share that folder meet there, which is still better than none. -1 when that file cannot be opened.
int lockInRuntimeFolder() {
    const std::optional<std::string> path = pathFor(".lock");
    return path ? open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kPrivateFile) : -1;
}

std::optional<sockaddr_un> addressOf(const std::string& path) {
    sockaddr_un address{AF_UNIX, {}};
    if (path.size() >= sizeof(address.sun_path)) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return address;
}

const sockaddr* asSocketAddress(const sockaddr_un& address) {
    return reinterpret_cast<const sockaddr*>(&address);
}

int openSocket() {
    return socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
}

/// The folder keeps others out; this is for a folder that was shared after all.
bool isOwnUser(int connection) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

/// The machine is short of descriptors or memory for a while: accepting goes on after a pause.
bool isOutOfResources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

/// Ends once the listener is shut down.
void receive(int listener, const SingleInstance::Handler& onMessage) {
    constexpr timeval kPatience{.tv_sec = 1, .tv_usec = 0};
    constexpr auto kOutOfResourcesPause = std::chrono::milliseconds(100);
    std::vector<char> buffer(SingleInstance::kLongestMessage);
    for (;;) {
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (isOutOfResources(errno)) {
                std::this_thread::sleep_for(kOutOfResourcesPause);
            } else if (errno != EINTR && errno != ECONNABORTED) {
                return;
            }
            continue;
        }
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &kPatience, sizeof(kPatience));
        const ssize_t length = isOwnUser(connection) ? recv(connection, buffer.data(), buffer.size(), 0) : 0;
        if (length > 0) {
            RunLoop::post([onMessage, message = std::string(buffer.data(), length)] { onMessage(message); });
        }
        close(connection);
    }
}

/// Listens at the path, in place of a socket that a process which has ended left there.
int listenAt(const std::string& path) {
    const std::optional<sockaddr_un> address = addressOf(path);
    const int listener = openSocket();
    unlink(path.c_str());
    if (!address || bind(listener, asSocketAddress(*address), sizeof(*address)) != 0 ||
        chmod(path.c_str(), kPrivateFile) != 0 || listen(listener, SOMAXCONN) != 0) {
        close(listener);
        return -1;
    }
    return listener;
}

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::claim(Handler onMessage) {
    // The home itself carries the lock, so that launches with different runtime folders still meet there.
    int lock = open(Storage::homeDirectory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) != 0) {
        const bool isHeld = errno == EWOULDBLOCK;
        close(lock);
        if (isHeld) {
            return nullptr;
        }
        lock = lockInRuntimeFolder();
        if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) != 0) {
            close(lock);
            return nullptr;
        }
    }
    // Without any lock, which a strange file system may refuse, the claim is all the same the process's own.
    const std::optional<std::string> socketPath = pathFor(".socket");
    const int listener = socketPath ? listenAt(*socketPath) : -1;
    return std::unique_ptr<SingleInstance>(
        new SingleInstance(lock, listener, listener >= 0 ? *socketPath : "", std::move(onMessage)));
}

bool SingleInstance::send(const std::string& message) {
    const std::optional<std::string> path = pathFor(".socket");
    const std::optional<sockaddr_un> address = path ? addressOf(*path) : std::nullopt;
    if (!address || message.size() > kLongestMessage) {
        return false;
    }
    const int connection = openSocket();
    const bool isSent = connect(connection, asSocketAddress(*address), sizeof(*address)) == 0 &&
                        isOwnUser(connection) && ::send(connection, message.data(), message.size(), MSG_NOSIGNAL) >= 0;
    close(connection);
    return isSent;
}

SingleInstance::SingleInstance(int lock, int socket, std::string socketPath, Handler onMessage)
    : m_lock(lock), m_socket(socket), m_socketPath(std::move(socketPath)) {
    if (m_socket >= 0) {
        m_receiver = std::thread(receive, m_socket, std::move(onMessage));
    }
}

SingleInstance::~SingleInstance() {
    if (m_socket >= 0) {
        shutdown(m_socket, SHUT_RDWR);
        m_receiver.join();
        close(m_socket);
        unlink(m_socketPath.c_str());
    }
    if (m_lock >= 0) {
        close(m_lock);
    }
}

} // namespace KTPlatform
