#include "KTPlatform/audio/SoundOutput.h"

#include "KTPlatform/audio/DeviceOutput.h"
#include "KTPlatform/audio/SilentOutput.h"

namespace KTPlatform {
namespace {

std::shared_ptr<SoundOutput>& substituteOutput() {
    static std::shared_ptr<SoundOutput> output;
    return output;
}

std::shared_ptr<SoundOutput> openOutput() {
    auto device = std::make_shared<DeviceOutput>();
    if (device->problem().empty()) {
        return device;
    }
    return std::make_shared<SilentOutput>(device->problem());
}

} // namespace

std::shared_ptr<SoundOutput> SoundOutput::acquire() {
    static std::weak_ptr<SoundOutput> shared;
    std::shared_ptr<SoundOutput> output = substituteOutput() ? substituteOutput() : shared.lock();
    if (!output) {
        output = openOutput();
        shared = output;
    }
    return output;
}

void SoundOutput::substitute(std::shared_ptr<SoundOutput> output) {
    substituteOutput() = std::move(output);
}

} // namespace KTPlatform
