#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTNav/log/GuidanceLogWriter.h"

namespace KTNav {

/// The log of the running guidance session, if it has one.
class SessionRecorder {
public:
    /// Clears out expired logs and opens the session's own. When that fails the session runs without one.
    void logBegin(const char* sessionId, const RouteCalculator& request);
    void logEnd() { m_writer.null(); }

    /// Calls one of the writer's operations, or does nothing without a log.
    template <typename Write, typename... Arguments>
    void record(Write write, const Arguments&... arguments) {
        if (GuidanceLogWriter* writer = m_writer) {
            (writer->*write)(arguments...);
        }
    }

    GuidanceLog* getLog() const { return m_writer.isNull() ? nullptr : m_writer->getLog(); }

private:
    KTCore::ObjectRef<GuidanceLogWriter> m_writer;
};

} // namespace KTNav
