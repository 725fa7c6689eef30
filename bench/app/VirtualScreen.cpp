#include "bench/app/VirtualScreen.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <numeric>

namespace {

/// A prime, so that the samples do not line up in columns.
constexpr size_t kSampleStride = 101;
constexpr double kDetailShare = 0.005;

} // namespace

// A first window takes the shape of its monitor: one of the tablet's shape opens it at the tablet's 1024 x 768, the
// size of the empty window that a launch is measured against.
VirtualScreen::VirtualScreen(const std::filesystem::path& folder)
    : m_server(
          {"sh", "-c", R"(exec Xvfb -displayfd 1 -noreset -screen 0 1280x960x24 -fbdir "$0" 2>/dev/null)", folder}) {
    if (!m_server.awaitOutput("\n")) {
        throw std::runtime_error("Xvfb did not start");
    }
    m_display = ':' + std::to_string(std::stoi(m_server.output()));
    const std::filesystem::path path = folder / "Xvfb_screen0";
    const size_t size = std::filesystem::file_size(path);
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    void* const pixels = mmap(nullptr, size, PROT_READ, MAP_SHARED, file, 0);
    close(file);
    if (pixels == MAP_FAILED) {
        throw std::runtime_error("cannot map " + path.string());
    }
    m_frameBuffer = {static_cast<uint32_t*>(pixels), size / sizeof(uint32_t)};
}

VirtualScreen::~VirtualScreen() {
    munmap(m_frameBuffer.data(), m_frameBuffer.size_bytes());
    m_server.terminate();
}

std::unique_ptr<Testing::ChildProcess> VirtualScreen::run(std::vector<std::string> command) const {
    command.insert(command.begin(), {"DISPLAY=" + m_display, "QT_QPA_PLATFORM=xcb", "LIBGL_ALWAYS_SOFTWARE=1"});
    return std::make_unique<Testing::ChildProcess>(std::move(command));
}

VirtualScreen::Picture VirtualScreen::picture() const {
    Picture samples;
    for (size_t index = 0; index < m_frameBuffer.size(); index += kSampleStride) {
        samples.push_back(m_frameBuffer[index]);
    }
    return samples;
}

bool VirtualScreen::lookAlike(const Picture& first, const Picture& second) {
    const int differing =
        std::inner_product(first.begin(), first.end(), second.begin(), 0, std::plus(), std::not_equal_to());
    return differing <= first.size() * kDetailShare;
}
