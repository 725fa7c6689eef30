#include "tests/monkey/Watchdog.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <string_view>
#include <tuple>

namespace Testing {

namespace {

constexpr unsigned kPatienceSeconds = 120;
constexpr std::string_view kComplaint = "The application hangs.\n";

pthread_t mainThread;

void bite(int) {
    std::ignore = write(STDERR_FILENO, kComplaint.data(), kComplaint.size());
    pthread_kill(mainThread, SIGABRT);
}

} // namespace

Watchdog::Watchdog() {
    mainThread = pthread_self();
    std::signal(SIGALRM, bite);
    feed();
}

Watchdog::~Watchdog() {
    alarm(0);
    std::signal(SIGALRM, SIG_DFL);
}

void Watchdog::feed() {
    alarm(kPatienceSeconds);
}

} // namespace Testing
