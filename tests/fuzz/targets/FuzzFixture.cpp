#include "tests/fuzz/targets/FuzzFixture.h"

#include "KTPlatform/RunLoop.h"

namespace Fuzz {
namespace {

constexpr const char* kDeadEnd = "http://127.0.0.1:1";

} // namespace

FuzzFixture::FuzzFixture()
    : EnvironmentSetting({{"http_proxy", kDeadEnd}, {"https_proxy", kDeadEnd}, {"no_proxy", "127.0.0.1"}}) {}

void FuzzFixture::feed(const Target& target, Bytes bytes) {
    const Testing::LogCapture log;
    target.read(bytes);
    KTPlatform::RunLoop::runPending();
    recordedFlow().calls.clear();
}

} // namespace Fuzz
