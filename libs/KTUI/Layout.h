#pragma once

#include "KTUI/View.h"

#include <functional>
#include <string>

namespace KTUI {

void registerViewClass(const std::string& name, std::function<ViewPtr()> make);

/// Lets layout files say class="NAME". A view that fills an Outlet of its own class needs no registering.
template <typename T>
void registerViewClass(const std::string& name) {
    registerViewClass(name, [] { return std::make_shared<T>(); });
}

} // namespace KTUI
