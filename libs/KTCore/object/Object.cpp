#include "KTCore/object/Object.h"

#include "KTCore/Errors.h"

#include <limits>

namespace KTCore {
namespace {

/// Far from 0, so that a reference taken and dropped inside a destructor does not destroy the object again.
constexpr int kCountWhileDying = std::numeric_limits<int>::max() / 2;

} // namespace

int Object::addref() const {
    const int oldCount = m_refs.fetch_add(1, std::memory_order_relaxed);
    onRefCountChange(oldCount, oldCount + 1);
    return oldCount + 1;
}

int Object::release() const {
    // Told first: once the count is lowered, another thread may destroy the object.
    const int oldCount = m_refs.load(std::memory_order_relaxed);
    onRefCountChange(oldCount, oldCount - 1);
    const int remaining = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining > 0) {
        return remaining;
    }
    m_refs.store(kCountWhileDying, std::memory_order_relaxed);
    delete this;
    return 0;
}

void Object::release(const Object* object) {
    if (object) {
        object->release();
    }
}

int Object::serializeTo(Stream*) const {
    return ERROR_FAILED;
}

int Object::serializeFrom(Stream*) {
    return ERROR_FAILED;
}

} // namespace KTCore
