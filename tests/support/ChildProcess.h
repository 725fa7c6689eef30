#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Testing {

/// Starts a program, given by its path, that ends with the calling thread. Zero when there is no process.
pid_t spawn(std::vector<std::string> arguments, int output, int errors);

/// A running program and all that it has printed, on either stream. Destruction kills it. Link LocalServices.
class ChildProcess {
public:
    /// A status from this on means that signal, as in the shell.
    static constexpr int kSignalled = 128;

    /// The command may begin with NAME=VALUE settings for its environment, or "-u", NAME to leave a variable out.
    /// Throws std::runtime_error.
    explicit ChildProcess(std::vector<std::string> command);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t id() const { return m_id; }
    std::string output() const;
    /// False when the program ends, or a minute passes (five under the sanitizers), without printing that.
    bool awaitOutput(const std::string& text) const;
    bool hasEnded() const;

    void signal(int number) const;
    /// The exit status. A program that has not ended after that long is killed.
    int wait();
    /// Asks it to end, and waits.
    int terminate();

private:
    void collect(int descriptor);

    pid_t m_id = 0;
    std::optional<int> m_status;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::string m_output;
    bool m_hasEnded = false;
    std::thread m_collector;
};

} // namespace Testing
