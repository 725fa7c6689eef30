#include "tests/fuzz/MarkupMutator.h"
#include "tests/fuzz/targets/FuzzFixture.h"
#include "tests/support/Isolation.h"

#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace {

constexpr std::string_view kTargetOption = "--target=";

class Session : public Fuzz::FuzzFixture {
public:
    using FuzzFixture::feed;
    using FuzzFixture::launch;

private:
    void TestBody() override {}
};

const Fuzz::Target* g_target = nullptr;
Session* g_session = nullptr;

/// libFuzzer ends with exit(), under a running application whose threads still use static objects.
void leave() {
    __lsan_do_leak_check();
    std::_Exit(EXIT_SUCCESS);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* count, char*** arguments) {
    for (const std::string_view argument : std::span(*arguments, *count)) {
        if (argument.starts_with(kTargetOption)) {
            g_target = Fuzz::findTarget(argument.substr(kTargetOption.size()));
        }
    }
    if (!g_target) {
        std::fputs("usage: velm-fuzz --target=NAME [LIBFUZZER-OPTION...] [FOLDER... | FILE...]\n", stderr);
        std::exit(EXIT_FAILURE);
    }
    Testing::isolateProcess();
    g_session = new Session;
    g_session->launch();
    std::atexit(leave);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    g_session->feed(*g_target, {reinterpret_cast<const char*>(bytes), size});
    if (Session::HasFailure()) {
        std::abort();
    }
    return 0;
}

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* bytes, std::size_t size, std::size_t capacity);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* bytes, std::size_t size, std::size_t capacity,
                                               unsigned int seed) {
    constexpr int kMutationsPerPlainOne = 4;
    std::minstd_rand random(seed);
    std::string document(bytes, bytes + size);
    if (!document.starts_with('<') || random() % kMutationsPerPlainOne == 0) {
        return LLVMFuzzerMutate(bytes, size, capacity);
    }
    Fuzz::mutateMarkup(document, random);
    return document.copy(reinterpret_cast<char*>(bytes), capacity);
}
