#include "KTPlatform/Allocator.h"

#include <malloc.h>

namespace KTPlatform::Allocator {
namespace {

/// The allocator's own starting limit; setting it, even to the same value, keeps the allocator from raising it.
constexpr int kOwnPagesBytes = 128 * 1024;

} // namespace

void giveLargeBlocksPagesOfTheirOwn() {
    mallopt(M_MMAP_THRESHOLD, kOwnPagesBytes);
}

void returnFreePages() {
    malloc_trim(0);
}

} // namespace KTPlatform::Allocator
