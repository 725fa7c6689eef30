#pragma once

#include <csignal>

#include <sys/resource.h>

namespace Testing {

/// While it lives, no file of this process can grow beyond the given size.
class FullDisk {
public:
    explicit FullDisk(rlim_t maxFileBytes) : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &m_previousLimit);
        const rlimit limit{maxFileBytes, m_previousLimit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &m_previousLimit);
        std::signal(SIGXFSZ, m_previousHandler);
    }

    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    void (*m_previousHandler)(int);
    rlimit m_previousLimit{};
};

} // namespace Testing
