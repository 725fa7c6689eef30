#pragma once

#include <memory>
#include <string>
#include <vector>

namespace KTUI {

/// An attribute of a layout or style, such as landscape.selected.image="x".
struct LayoutAttribute {
    enum class Only { Always, Portrait, Landscape };
    enum class Edition { Both, Phone, Tablet };

    /// Without its prefixes.
    std::string name;
    std::string value;
    /// "FILE:LINE", for faults.
    std::string place;
    Only orientation = Only::Always;
    Edition edition = Edition::Both;
    /// The ControlState flags.
    unsigned state = 0;
};

using LayoutAttributes = std::vector<LayoutAttribute>;

struct LayoutElement {
    std::string kind;
    std::string place;
    LayoutAttributes attributes;
    std::vector<LayoutElement> children;

    /// Empty when absent.
    std::string attribute(const std::string& name) const;
};

/// The root of an XML file, read once; null, after a fault, when the file is not well formed.
const LayoutElement* readLayoutFile(const std::string& path);

/// The attributes that apply to the running edition, with those of the named styles in front so that later ones win.
/// Styles are looked for among the children of `file`, which may be null, and then in layouts/styles/.
LayoutAttributes withStyles(const LayoutAttributes& attributes, const LayoutElement* file);

} // namespace KTUI
