#pragma once

#include <string>

namespace KTPlatform {

/// A library of the machine's, opened when a feature first wants it rather than when the program starts, so that a
/// start does not load the libraries of features that a run may never use, nor all that those libraries need in turn.
/// A library that cannot be opened, or lacks one of the functions asked of it, is unusable, and error() says which, as
/// does one line on standard error. Its functions are asked for while a table of them is made (see libraryFunctions),
/// and only then: error() is not guarded against threads.
class SharedLibrary {
public:
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    /// Leaves the library loaded: threads of its own may still run in it.
    ~SharedLibrary() = default;

    /// The function of that name, or nullptr (and the library is unusable).
    template <class Pointer>
    Pointer function(const char* name) {
        return reinterpret_cast<Pointer>(address(name));
    }

    bool isUsable() const { return m_error.empty(); }
    /// Empty while usable; otherwise the library's name and what was missing.
    const std::string& error() const { return m_error; }

private:
    void* address(const char* name);
    void report() const;

    std::string m_soname;
    void* m_handle = nullptr;
    std::string m_error;
};

/// The process's one table of a library's functions: a struct whose first member is a SharedLibrary and whose others
/// are KT_LIBRARY_FUNCTION. Made when first asked for, by whichever thread asks first, while any others wait for it.
template <class Table>
const Table& libraryFunctions() {
    static const Table table;
    return table;
}

} // namespace KTPlatform

/// A member of a table of a library's functions, under the name and with the type that the library's header gives it.
/// The table's SharedLibrary member must come first.
#define KT_LIBRARY_FUNCTION(library, name) decltype(&::name) name = (library).function<decltype(&::name)>(#name)
