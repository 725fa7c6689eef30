#include "KTCore/system/Platform.h"

#include "KTCore/Errors.h"
#include "KTCore/system/Console.h"
#include "KTPlatform/Device.h"
#include "KTPlatform/RunLoop.h"
#include "KTPlatform/Uuid.h"

#include <cstdio>

namespace KTCore {
namespace {

class StandardOutput : public Console::Delegate {
public:
    bool onPrint(Console::PrintType type, const char* text, const char* category, const char* file, int line) override {
        std::puts(Console::formatLine(type, text, category, file, line).c_str());
        std::fflush(stdout);
        return true;
    }
};

} // namespace

int Platform_initialize() {
    static StandardOutput& output = *new StandardOutput();
    Console::removeDelegate(&output);
    Console::addDelegate(&output);
    KTPlatform::RunLoop::open();
    return ERROR_NONE;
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
