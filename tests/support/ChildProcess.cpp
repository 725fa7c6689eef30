#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace Testing {
namespace {

/// Only a failing test ever uses this up, also in a build whose sanitizers make the program slower.
constexpr std::chrono::minutes kPatience{VELM_TEST_SLOWDOWN};

} // namespace

pid_t spawn(std::vector<std::string> arguments, int output, int errors) {
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t child = vfork();
    if (child == 0) {
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent && dup2(output, STDOUT_FILENO) >= 0 &&
            dup2(errors, STDERR_FILENO) >= 0) {
            execv(pointers.front(), pointers.data());
        }
        _exit(EXIT_FAILURE);
    }
    return std::max(child, 0);
}

ChildProcess::ChildProcess(std::vector<std::string> command) {
    command.insert(command.begin(), "/usr/bin/env");
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for a child process");
    }
    m_id = spawn(std::move(command), ends[1], ends[1]);
    close(ends[1]);
    if (m_id == 0) {
        close(ends[0]);
        throw std::runtime_error("cannot start a child process");
    }
    m_collector = std::thread(&ChildProcess::collect, this, ends[0]);
}

ChildProcess::~ChildProcess() {
    signal(SIGKILL);
    wait();
    m_collector.join();
}

void ChildProcess::collect(int descriptor) {
    char buffer[BUFSIZ];
    for (ssize_t count = 1; count > 0;) {
        count = TEMP_FAILURE_RETRY(read(descriptor, buffer, sizeof buffer));
        const std::lock_guard lock(m_mutex);
        m_output.append(buffer, std::max<ssize_t>(count, 0));
        m_hasEnded = count <= 0;
        m_changed.notify_all();
    }
    close(descriptor);
}

std::string ChildProcess::output() const {
    const std::lock_guard lock(m_mutex);
    return m_output;
}

bool ChildProcess::awaitOutput(const std::string& text) const {
    std::unique_lock lock(m_mutex);
    const auto isPrinted = [&] { return m_output.find(text) != std::string::npos; };
    m_changed.wait_for(lock, kPatience, [&] { return m_hasEnded || isPrinted(); });
    return isPrinted();
}

bool ChildProcess::hasEnded() const {
    const std::lock_guard lock(m_mutex);
    return m_hasEnded;
}

void ChildProcess::signal(int number) const {
    if (!m_status) {
        kill(m_id, number);
    }
}

int ChildProcess::wait() {
    if (!m_status) {
        if (std::unique_lock lock(m_mutex); !m_changed.wait_for(lock, kPatience, [this] { return m_hasEnded; })) {
            signal(SIGKILL);
        }
        int status = 0;
        TEMP_FAILURE_RETRY(waitpid(m_id, &status, 0));
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : kSignalled + WTERMSIG(status);
    }
    return *m_status;
}

int ChildProcess::terminate() {
    signal(SIGTERM);
    return wait();
}

} // namespace Testing
