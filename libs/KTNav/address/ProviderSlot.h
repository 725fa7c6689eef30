#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTNav/Context.h"

#include <mutex>
#include <utility>

namespace KTNav {

/// Holds the installed provider of one kind. The main thread changes it; any thread may take a reference, which keeps
/// the provider alive through a call even when it is replaced meanwhile.
template <typename Provider>
class ProviderSlot {
public:
    KTCore::ObjectRef<Provider> get() const {
        const std::lock_guard lock(m_mutex);
        return m_provider;
    }

    bool holds(Context::Type type) const {
        const KTCore::ObjectRef<Provider> provider = get();
        return provider && provider->getType() == type;
    }

    /// Shuts the installed provider down and puts another, or none, in its place.
    void replace(KTCore::ObjectRef<Provider> provider) {
        {
            const std::lock_guard lock(m_mutex);
            std::swap(m_provider, provider);
        }
        if (provider) {
            provider->shutdown();
        }
    }

    void clear() { replace(nullptr); }

private:
    mutable std::mutex m_mutex;
    KTCore::ObjectRef<Provider> m_provider;
};

} // namespace KTNav
