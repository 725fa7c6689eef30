#include "KTCore/system/Console.h"

#include "KTCore/containers/Hash.h"
#include "KTCore/stream/Stream.h"
#include "KTCore/system/Mutex.h"

#include <vector>

namespace KTCore {
namespace {

struct ConsoleState {
    Mutex mutex;
    /// Newest first.
    std::vector<Console::Delegate*> delegates;
    Hash<StringIgnoreCase, bool> filters;
};

ConsoleState& console() {
    // Never destroyed: destructors of other statics may still log.
    static ConsoleState& instance = *new ConsoleState();
    return instance;
}

void deliver(Console::PrintType type, const char* category, const String& text, const char* file = nullptr,
             int line = Console::kNoLine) {
    const AutoMutex lock(console().mutex);
    if (!Console::checkFilter(type, category)) {
        return;
    }
    for (Console::Delegate* delegate : std::vector(console().delegates)) {
        if (!delegate->onPrint(type, text.c_str(), category, file, file ? line : Console::kNoLine)) {
            return;
        }
    }
}

const char* prefixOf(Console::PrintType type) {
    if (type == Console::PrintType::Information) {
        return "";
    }
    return type == Console::PrintType::Error ? "error: " : "warning: ";
}

} // namespace

void Console::shutdown() {
    const AutoMutex lock(console().mutex);
    console().delegates.clear();
}

void Console::addDelegate(Delegate* delegate) {
    const AutoMutex lock(console().mutex);
    console().delegates.insert(console().delegates.begin(), delegate);
}

void Console::removeDelegate(Delegate* delegate) {
    const AutoMutex lock(console().mutex);
    std::erase(console().delegates, delegate);
}

void Console::print(const char* category, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    deliver(PrintType::Information, category, String::formattedList(format, arguments));
    va_end(arguments);
}

void Console::print(const char* category, Stream* stream) {
    if (stream) {
        deliver(PrintType::Information, category, stream->contents());
    }
}

void Console::printError(const char* category, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    deliver(PrintType::Error, category, String::formattedList(format, arguments));
    va_end(arguments);
}

void Console::printErrorAt(const char* category, const char* file, int line, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    deliver(PrintType::Error, category, String::formattedList(format, arguments), file, line);
    va_end(arguments);
}

void Console::setFilter(const char* category, bool enabled) {
    const AutoMutex lock(console().mutex);
    console().filters.set(category, enabled);
}

bool Console::checkFilter(PrintType, const char* category) {
    const AutoMutex lock(console().mutex);
    const bool* enabled = category ? console().filters.access(category) : nullptr;
    return !enabled || *enabled;
}

String Console::formatLine(PrintType type, const char* text, const char* category, const char* file, int line) {
    String result;
    if (category) {
        result += String::formatted("%s: ", category);
    }
    if (file) {
        result += String::formatted("%s(%d): ", file, line);
    }
    return result + prefixOf(type) + text;
}

} // namespace KTCore
