#pragma once

#include <cstdint>

#include "KTCore/object/Object.h"

namespace KTCore {
class Config;
}

namespace KTNav {

/// The base of every provider of routes, addresses, snapping or traffic.
/// A provider is made by its factory, initialized with KTNav::getConfig(), and shut down before its release.
class Context : public KTCore::Object {
public:
    enum class Type : int {
        None = -1,
        /// The device's own database.
        Internal = 0,
        Bing = 1,
        DDS = 2,
        Inrix = 3,
        GenericSearch = 4,
    };

    /// Returns 0 or a result code.
    virtual int initialize(KTCore::Config* config);
    virtual void shutdown();

    Type getType() const { return m_type; }
    /// For the factories.
    void setType(Type type) { m_type = type; }

    /// The name used in cache entries; empty for a type that has none.
    static const char* typeToString(Type type);
    /// The four-character code that routes and logs store; 0 for a type that has none.
    static uint32_t typeToUID(Type type);
    /// Type::None for an unknown code.
    static Type uidToType(uint32_t uid);

private:
    Type m_type = Type::None;
};

} // namespace KTNav
