#include "KTPlatform/Reachability.h"

#include "KTPlatform/RunLoop.h"

#include <array>
#include <memory>
#include <string>

#include <ifaddrs.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace KTPlatform::Reachability {
namespace {

constexpr int kPollIntervalMs = 2000;
/// Reserved for documentation, so only a default route leads to them.
constexpr const char* kFarAddresses[] = {"192.0.2.1", "2001:db8::1"};
constexpr const char* kAnyPort = "9";

struct State {
    bool servicesAreLocal = false;
    std::optional<Link> override;
    std::function<void(Link)> listener;
    RunLoop::TimerId poll = 0;
};

State& state() {
    static State instance;
    return instance;
}

std::string hostText(const sockaddr* address) {
    std::array<char, NI_MAXHOST> text{};
    getnameinfo(address, sizeof(sockaddr_in6), text.data(), text.size(), nullptr, 0, NI_NUMERICHOST);
    return text.data();
}

/// The address of ours from which packets would leave; empty when there is no route.
std::string sourceAddressToward(const char* farAddress) {
    addrinfo wanted{};
    wanted.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    wanted.ai_socktype = SOCK_DGRAM;
    addrinfo* far = nullptr;
    if (getaddrinfo(farAddress, kAnyPort, &wanted, &far) != 0) {
        return {};
    }
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(far, freeaddrinfo);
    const int probe = socket(far->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return {};
    }
    sockaddr_in6 storage{};
    auto* source = reinterpret_cast<sockaddr*>(&storage);
    socklen_t length = sizeof(storage);
    const bool routed = connect(probe, far->ai_addr, far->ai_addrlen) == 0 && getsockname(probe, source, &length) == 0;
    close(probe);
    return routed ? hostText(source) : std::string();
}

bool belongsToModem(const std::string& address) {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        return false;
    }
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(interfaces, freeifaddrs);
    for (const ifaddrs* each = interfaces; each; each = each->ifa_next) {
        const std::string_view name = each->ifa_name;
        const bool isModem = name.starts_with("ww") || name.starts_with("rmnet");
        if (isModem && each->ifa_addr && hostText(each->ifa_addr) == address) {
            return true;
        }
    }
    return false;
}

void report() {
    if (const auto listener = state().listener) {
        listener(current());
    }
}

void restartReports() {
    RunLoop::removeTimer(state().poll);
    if (state().listener && !state().override) {
        state().poll = RunLoop::addTimer(kPollIntervalMs, report);
    }
    report();
}

} // namespace

Link current() {
    if (state().override) {
        return *state().override;
    }
    for (const char* farAddress : kFarAddresses) {
        if (const std::string source = sourceAddressToward(farAddress); !source.empty()) {
            return belongsToModem(source) ? Link::Cellular : Link::Broadband;
        }
    }
    return state().servicesAreLocal ? Link::Broadband : Link::None;
}

void setServicesAreLocal(bool local) {
    state().servicesAreLocal = local;
    report();
}

void setOverride(std::optional<Link> link) {
    state().override = link;
    restartReports();
}

void setListener(std::function<void(Link)> listener) {
    state().listener = std::move(listener);
    restartReports();
}

} // namespace KTPlatform::Reachability
