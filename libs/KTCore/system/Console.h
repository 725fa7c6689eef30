#pragma once

#include "KTCore/string/String.h"

namespace KTCore {

/// The log. Any thread may print; lines never interleave. The category may be null.
class Console {
public:
    enum class PrintType { Warning, Error, Information };

    static constexpr int kNoLine = -1;

    class Delegate {
    public:
        virtual ~Delegate() = default;
        /// Called on the printing thread, one call at a time. Returning false hides the line from older delegates.
        virtual bool onPrint(PrintType type, const char* text, const char* category, const char* file, int line) = 0;
    };

    static void initialize() {}
    /// Forgets every delegate.
    static void shutdown();
    /// The newest delegate is called first. The console does not own it.
    static void addDelegate(Delegate* delegate);
    static void removeDelegate(Delegate* delegate);

    static void print(const char* category, const char* format, ...) KT_PRINTF(2, 3);
    /// Prints the stream's whole content as one line and leaves its position as it was.
    static void print(const char* category, Stream* stream);
    static void printError(const char* category, const char* format, ...) KT_PRINTF(2, 3);
    /// An error at a place in a document. It has a name of its own because an overload would capture
    /// every printError() whose arguments begin with a number and a text.
    static void printErrorAt(const char* category, const char* file, int line, const char* format, ...) KT_PRINTF(4, 5);

    /// Every category is on until it is switched off; names are compared ignoring case.
    static void setFilter(const char* category, bool enabled);
    static bool checkFilter(PrintType type, const char* category);

    /// A line as standard output shows it, without the line break.
    static String formatLine(PrintType type, const char* text, const char* category, const char* file, int line);
};

} // namespace KTCore
