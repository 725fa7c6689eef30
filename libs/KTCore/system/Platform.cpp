#include "KTCore/system/Platform.h"

#include "KTCore/Errors.h"
#include "KTCore/system/Console.h"
#include "KTPlatform/Device.h"
#include "KTPlatform/RunLoop.h"
#include "KTPlatform/Uuid.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace KTCore {
namespace {

/// How large the log grows before it starts again, keeping what it had as the previous log.
constexpr long kLogFileLimitBytes = 8L << 20;
/// The log may name the user's places.
constexpr mode_t kLogFileMode = 0600;

/// Writes information lines to the log file where there is one, and warnings and errors to the terminal too.
/// Called one line at a time, under the console's lock.
class TerminalAndFile : public Console::Delegate {
public:
    void setFile(const String& path) {
        closeFile();
        m_path = path.c_str();
        m_failed = false;
    }

    bool onPrint(Console::PrintType type, const char* text, const char* category, const char* file, int line) override {
        const String formatted = Console::formatLine(type, text, category, file, line);
        const bool written = writeToFile(formatted);
        if (type != Console::PrintType::Information) {
            std::fprintf(stderr, "%s\n", formatted.c_str());
        } else if (!written) {
            std::puts(formatted.c_str());
            std::fflush(stdout);
        }
        return true;
    }

private:
    bool writeToFile(const String& formatted) {
        if (m_path.empty() || m_failed) {
            return false;
        }
        if (m_file && std::ftell(m_file) > kLogFileLimitBytes) {
            closeFile();
        }
        const bool written =
            (m_file || openFile()) && std::fprintf(m_file, "%s\n", formatted.c_str()) >= 0 && std::fflush(m_file) == 0;
        if (!written) {
            // A full disk or a home that cannot be written: the terminal keeps the lines from here on.
            std::fprintf(stderr, "warning: cannot write the log %s (%s); it goes on here\n", m_path.c_str(),
                         std::strerror(errno));
            closeFile();
            m_failed = true;
        }
        return written;
    }

    bool openFile() {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ignored);
        std::filesystem::rename(m_path, m_path + ".1", ignored);
        const int descriptor = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kLogFileMode);
        m_file = descriptor < 0 ? nullptr : ::fdopen(descriptor, "w");
        if (descriptor >= 0 && !m_file) {
            ::close(descriptor);
        }
        return m_file != nullptr;
    }

    void closeFile() {
        if (m_file) {
            std::fclose(m_file);
            m_file = nullptr;
        }
    }

    std::string m_path;
    std::FILE* m_file = nullptr;
    bool m_failed = false;
};

TerminalAndFile& output() {
    // Never destroyed: destructors of other statics may still log.
    static TerminalAndFile& instance = *new TerminalAndFile();
    return instance;
}

} // namespace

int Platform_initialize() {
    Console::removeDelegate(&output());
    Console::addDelegate(&output());
    KTPlatform::RunLoop::open();
    return ERROR_NONE;
}

void Platform_setLogFile(const String& path) {
    output().setFile(path);
}

void Platform_shutdown() {
    KTPlatform::RunLoop::close();
}

String createUUID() {
    return KTPlatform::createUuid();
}

String getDeviceUUID() {
    return KTPlatform::Device::identifier();
}

String getVersionString() {
    return getBundleVersionNumberString() + " (" + KTPlatform::Device::bundleInfoString() + ")";
}

String getBundleVersionNumberString() {
    return KTPlatform::Device::bundleVersion();
}

} // namespace KTCore
