#include "KTPlatform/Memory.h"

#include <malloc.h>

namespace KTPlatform::Memory {

void returnFreePages() {
    malloc_trim(0);
}

} // namespace KTPlatform::Memory
