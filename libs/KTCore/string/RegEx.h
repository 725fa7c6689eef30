#pragma once

#include "KTCore/containers/ArrayList.h"
#include "KTCore/string/String.h"

#include <memory>

namespace KTCore {

class RegExCompiled;

/// A Perl-style pattern over bytes. Matching is safe from several threads at once.
class RegEx {
public:
    static constexpr unsigned char kIgnoreCase = 1;

    /// Element 0 is the whole match, then every group of the pattern.
    class MatchResults : public ArrayList<String> {
    public:
        /// Empty for a group that took no part.
        const String& getGroup(int index) const {
            return index >= 0 && index < getCount() ? (*this)[index] : String::null;
        }
    };

    RegEx();
    explicit RegEx(const char* pattern, unsigned char flags = 0);
    RegEx(RegEx&&) noexcept;
    RegEx& operator=(RegEx&&) noexcept;
    virtual ~RegEx();

    /// A null pattern leaves the holder without one; so does a faulty pattern, which is logged.
    void setPattern(const char* pattern, unsigned char flags = 0);
    bool hasPattern() const { return m_compiled != nullptr; }

    /// Whether the whole text matches. The results are touched only then.
    bool matchExact(const char* text, MatchResults* results = nullptr) const;
    /// Replaces every match and tells whether there was one. The replacement may hold $$, $&, $`, $',
    /// $+, $_, $1, ${1} and ${name}, and the case switches \U, \L and \E. `text` may point into `output`.
    bool replace(const char* text, const char* replacement, String& output) const;

private:
    std::unique_ptr<RegExCompiled> m_compiled;
};

} // namespace KTCore
