#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTNav/log/GuidanceLogWriter.h"

namespace KTNav {

/// The log of the running guidance session, if it has one.
class SessionRecorder {
public:
    /// Clears out expired logs and opens the session's own. When that fails the session runs without one.
    void logBegin(const char* sessionId, const RouteCalculator& request);
    /// Ends the session's log. A prompt still being said is heard to its end, the arrival most of all, so its
    /// phrases are still recorded after the end of the session, until endPromptTail().
    void logEnd(bool isPromptActive);
    /// Closes the log of the ended session: its last prompt is over, or another session begins.
    void endPromptTail() { m_promptTail.null(); }

    /// Calls one of the writer's operations, or does nothing without a log.
    template <typename Write, typename... Arguments>
    void record(Write write, const Arguments&... arguments) {
        writeTo(m_writer, write, arguments...);
    }
    /// Records what the voice does, also for the prompt that outlasts its session.
    template <typename Write, typename... Arguments>
    void recordVoice(Write write, const Arguments&... arguments) {
        writeTo(m_writer.isNull() ? m_promptTail : m_writer, write, arguments...);
    }

    GuidanceLog* getLog() const { return m_writer.isNull() ? nullptr : m_writer->getLog(); }

private:
    template <typename Write, typename... Arguments>
    static void writeTo(GuidanceLogWriter* writer, Write write, const Arguments&... arguments) {
        if (writer) {
            (writer->*write)(arguments...);
        }
    }

    KTCore::ObjectRef<GuidanceLogWriter> m_writer;
    /// The log of the session that has ended while a prompt was being said.
    KTCore::ObjectRef<GuidanceLogWriter> m_promptTail;
};

} // namespace KTNav
