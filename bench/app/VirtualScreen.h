#pragma once

#include "tests/support/ChildProcess.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

/// An X server without a monitor, whose pixels can be watched. Throws std::runtime_error when it cannot start.
class VirtualScreen {
public:
    /// An even sample of the pixels.
    using Picture = std::vector<uint32_t>;

    /// It keeps its frame buffer in that folder.
    explicit VirtualScreen(const std::filesystem::path& folder);
    ~VirtualScreen();

    /// Starts a program on this screen, with software GL.
    std::unique_ptr<Testing::ChildProcess> run(std::vector<std::string> command) const;
    Picture picture() const;
    /// Whether they differ in no more than a detail, like a caret or the signal's bars.
    static bool lookAlike(const Picture& first, const Picture& second);

private:
    Testing::ChildProcess m_server;
    std::string m_display;
    std::span<uint32_t> m_frameBuffer;
};
