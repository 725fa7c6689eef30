#include "KTCore/object/Delegate.h"

namespace KTCore {

const void* DelegateTemplate::functionTarget() {
    return reinterpret_cast<const void*>(~std::uintptr_t{0});
}

bool DelegateTemplate::operator==(const DelegateFilter& filter) const {
    if (!filter.object) {
        return true;
    }
    return m_target == filter.object && (!filter.compareMethod || m_data == filter.data);
}

} // namespace KTCore
