#include "tests/fuzz/targets/FuzzFixture.h"

#include "KTPlatform/RunLoop.h"

#include <cstdlib>

namespace Fuzz {

FuzzFixture::FuzzFixture() {
    const char* const kDeadEnd = "http://127.0.0.1:1";
    setenv("http_proxy", kDeadEnd, 1);
    setenv("https_proxy", kDeadEnd, 1);
    setenv("no_proxy", "127.0.0.1", 1);
}

void FuzzFixture::feed(const Target& target, Bytes bytes) {
    const Testing::LogCapture log;
    target.read(bytes);
    KTPlatform::RunLoop::runPending();
    recordedFlow().calls.clear();
}

} // namespace Fuzz
