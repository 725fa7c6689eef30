#include "KTPlatform/audio/SoundOutput.h"

#include "KTPlatform/audio/DeviceOutput.h"

namespace KTPlatform {
namespace {

std::shared_ptr<SoundOutput>& substituteOutput() {
    static std::shared_ptr<SoundOutput> output;
    return output;
}

} // namespace

std::shared_ptr<SoundOutput> SoundOutput::acquire() {
    static std::weak_ptr<SoundOutput> shared;
    std::shared_ptr<SoundOutput> output = substituteOutput() ? substituteOutput() : shared.lock();
    if (!output) {
        output = std::make_shared<DeviceOutput>();
        shared = output;
    }
    return output;
}

void SoundOutput::substitute(std::shared_ptr<SoundOutput> output) {
    substituteOutput() = std::move(output);
}

} // namespace KTPlatform
