#include "KTPlatform/SharedLibrary.h"

#include <dlfcn.h>

#include <cstdio>

namespace KTPlatform {

SharedLibrary::SharedLibrary(const char* soname) : m_soname(soname) {
    // Its names stay its own, so that it cannot stand in for another library's.
    m_handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        m_error = m_soname + " cannot be opened: " + (why ? why : "unknown error");
        report();
    }
}

void* SharedLibrary::address(const char* name) {
    if (!m_handle) {
        return nullptr;
    }
    void* found = dlsym(m_handle, name);
    if (!found && m_error.empty()) {
        m_error = m_soname + " has no function " + name;
        report();
    }
    return found;
}

void SharedLibrary::report() const {
    std::fprintf(stderr, "Libraries: %s; what needs it is off\n", m_error.c_str());
}

} // namespace KTPlatform
