#pragma once

#include "KTUI/View.h"
#include "KTUI/internal/LayoutFile.h"

namespace KTUI {

/// Gives a view the value of an attribute; one that the view's class does not have is a fault.
void applyAttribute(View& view, const LayoutAttribute& attribute);

/// Whether the attribute is one of those that say where a view lies.
bool isPlacement(const std::string& name);

} // namespace KTUI
