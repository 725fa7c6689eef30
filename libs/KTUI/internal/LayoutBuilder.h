#pragma once

#include "KTUI/View.h"

namespace KTUI {

/// See Owner::loadLayout().
std::vector<ViewPtr> buildLayout(const std::string& name, Owner& owner);
/// See View::applyStyle().
void applyNamedStyles(View& view, const std::string& names);
/// Gives a window's new orientation to the views with variants that lie in it, or in no window.
void orientLayouts(const Window& window);

} // namespace KTUI
