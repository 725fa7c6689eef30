#include "KTCore/string/String.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace KTCore {
namespace {

std::string_view viewOf(const char* text, int length = String::kToEnd) {
    if (!text) {
        return {};
    }
    return length < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(length));
}

/// The C library's case functions follow the user's locale; keys and protocols must not.
char foldCase(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

int compareFolded(const char* first, const char* second, std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) {
        const auto a = static_cast<unsigned char>(foldCase(first[index]));
        const auto b = static_cast<unsigned char>(foldCase(second[index]));
        if (a != b || a == 0) {
            return a - b;
        }
    }
    return 0;
}

int compareNulls(const char* first, const char* second) {
    return static_cast<int>(first == nullptr) - static_cast<int>(second == nullptr);
}

} // namespace

constinit const String String::null;

String::String(const char* text) : String(viewOf(text)) {}

String::String(std::string_view text) : String(std::string(text)) {}

String::String(std::string text) : m_buffer(text.empty() ? nullptr : std::make_shared<std::string>(std::move(text))) {}

String::String(const char* text, int offset, int count) : String(viewOf(text ? text + offset : nullptr, count)) {}

void String::set(const char* text, int length) {
    *this = viewOf(text, length);
}

const std::string& String::str() const {
    static const std::string kEmpty;
    return m_buffer ? *m_buffer : kEmpty;
}

std::string& String::prepareWrite() {
    if (m_buffer.use_count() != 1) {
        m_buffer = std::make_shared<std::string>(view());
    }
    // use_count() orders nothing: another thread's last reads must come before our writes.
    std::atomic_thread_fence(std::memory_order_acquire);
    return *m_buffer;
}

std::uint32_t String::hash() const {
    constexpr std::uint32_t kFirstWeight = 119;
    std::uint32_t sum = 0;
    std::uint32_t weight = kFirstWeight;
    for (const char character : view()) {
        sum += static_cast<std::uint32_t>(static_cast<signed char>(foldCase(character))) * weight++;
    }
    return sum;
}

int String::cmp(const char* first, const char* second) {
    return first && second ? std::strcmp(first, second) : compareNulls(first, second);
}

int String::icmp(const char* first, const char* second) {
    return first && second ? compareFolded(first, second, std::string::npos) : compareNulls(first, second);
}

int String::nicmp(const char* first, const char* second, int count) {
    if (!first || !second) {
        return first ? -1 : 1;
    }
    return compareFolded(first, second, count == 0 ? std::strlen(second) : static_cast<std::size_t>(count));
}

String& String::append(const String& text) {
    if (isEmpty()) {
        return *this = text;
    }
    return append(text.c_str(), text.getLength());
}

String& String::append(const char* text, int length) {
    if (const std::string_view added = viewOf(text, length); !added.empty()) {
        prepareWrite().append(added);
    }
    return *this;
}

String& String::append(char character) {
    prepareWrite().push_back(character);
    return *this;
}

void String::remove(int index, int count) {
    if (index >= 0 && index < getLength() && count > 0) {
        prepareWrite().erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    }
}

void String::trimLeft() {
    remove(0, static_cast<int>(std::find_if_not(begin(), end(), isWhitespace) - begin()));
}

void String::trimRight() {
    int length = getLength();
    while (isWhitespace(at(length - 1))) {
        --length;
    }
    remove(length, getLength());
}

void String::trim() {
    trimLeft();
    trimRight();
}

void String::backslashToSlash() {
    std::string& text = prepareWrite();
    std::replace(text.begin(), text.end(), '\\', '/');
}

int String::find(int start, char character) const {
    const std::size_t index = start < 0 ? std::string::npos : view().find(character, static_cast<std::size_t>(start));
    return index == std::string::npos ? kNotFound : static_cast<int>(index);
}

String String::left(int count) const {
    return {c_str(), 0, std::clamp(count, 0, getLength())};
}

String String::right(int count) const {
    count = std::clamp(count, 0, getLength());
    return {c_str(), getLength() - count, count};
}

void String::format(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    *this = formattedList(pattern, arguments);
    va_end(arguments);
}

String String::formatted(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    String text = formattedList(pattern, arguments);
    va_end(arguments);
    return text;
}

String String::formattedList(const char* pattern, va_list arguments) {
    char* allocated = nullptr;
    const int length = vasprintf(&allocated, pattern, arguments);
    if (length < 0) {
        return {};
    }
    const std::unique_ptr<char, decltype(&std::free)> owner(allocated, std::free);
    return {allocated, 0, length};
}

void String::format(char* buffer, int size, const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    cpy(buffer, size, formattedList(pattern, arguments).c_str());
    va_end(arguments);
}

int String::getLength(const char* text) {
    return static_cast<int>(viewOf(text).size());
}

void String::cpy(char* destination, int size, const char* source) {
    if (size > 0) {
        const std::size_t length = viewOf(source).copy(destination, static_cast<std::size_t>(size) - 1);
        destination[length] = '\0';
    }
}

std::ostream& operator<<(std::ostream& output, const String& text) {
    return output << text.view();
}

} // namespace KTCore
