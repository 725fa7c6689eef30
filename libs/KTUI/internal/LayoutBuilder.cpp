#include "KTUI/internal/LayoutBuilder.h"

#include "KTUI/KTUI.h"
#include "KTUI/internal/Autoresizer.h"
#include "KTUI/internal/LayoutSetters.h"

#include <map>

namespace KTUI {

namespace {

using Only = LayoutAttribute::Only;

constexpr std::string_view kTabletSuffix = "_ipad";

/// What an element of a layout makes.
struct Kind {
    ViewPtr (*make)();
    bool (*includes)(const View& view);
};

template <typename T>
constexpr Kind kindOf() {
    return {[]() -> ViewPtr { return std::make_shared<T>(); },
            [](const View& view) { return dynamic_cast<const T*>(&view) != nullptr; }};
}

const std::map<std::string, Kind>& kinds() {
    static const std::map<std::string, Kind> all{
        {"view", kindOf<View>()},         {"row", kindOf<StackView>()},        {"column", kindOf<StackView>()},
        {"label", kindOf<Label>()},       {"image", kindOf<ImageView>()},      {"button", kindOf<Button>()},
        {"slider", kindOf<Slider>()},     {"progress", kindOf<ProgressBar>()}, {"spinner", kindOf<Spinner>()},
        {"pages", kindOf<PageControl>()}, {"picker", kindOf<Picker>()},        {"scroll", kindOf<ScrollView>()},
        {"table", kindOf<TableView>()},   {"field", kindOf<TextField>()},      {"textview", kindOf<TextView>()},
        {"web", kindOf<WebView>()}};
    return all;
}

std::map<std::string, std::function<ViewPtr()>>& viewClasses() {
    static std::map<std::string, std::function<ViewPtr()>> classes;
    return classes;
}

std::vector<std::weak_ptr<View>>& viewsWithVariants() {
    static std::vector<std::weak_ptr<View>> views;
    return views;
}

/// What an element says by its kind alone.
LayoutAttributes impliedAttributes(const LayoutElement& element) {
    if (element.kind == "row" || element.kind == "column") {
        return {{"axis", element.kind == "row" ? "horizontal" : "vertical", element.place}};
    }
    if (element.kind == "spinner") {
        return {{"animating", "true", element.place}};
    }
    return {};
}

bool setsTheSame(const LayoutAttribute& one, const LayoutAttribute& other) {
    return one.name == other.name && one.state == other.state;
}

/// An attribute given for one orientation only needs a value to go back to in the other.
void addMissingCounterparts(LayoutAttributes& attributes) {
    static const std::map<std::string, std::string> defaults{
        {"hidden", "false"}, {"alpha", "1"},    {"spacing", "0"},        {"padding", "0"}, {"lines", "1"},
        {"text", ""},        {"image", "none"}, {"background", "clear"}, {"font", "body"}, {"imageAbove", "false"}};
    for (const LayoutAttribute& variant : LayoutAttributes(attributes)) {
        const auto isCounterpart = [&](const LayoutAttribute& other) {
            return setsTheSame(variant, other) && other.orientation != variant.orientation;
        };
        if (variant.orientation == Only::Always || isPlacement(variant.name) ||
            std::any_of(attributes.begin(), attributes.end(), isCounterpart)) {
            continue;
        }
        if (!defaults.contains(variant.name)) {
            reportFault(variant.place + ": \"" + variant.name + "\" needs a value for the other orientation too");
            continue;
        }
        LayoutAttribute fallback = variant;
        fallback.value = defaults.at(variant.name);
        fallback.orientation = Only::Always;
        attributes.insert(attributes.begin(), fallback);
    }
}

/// The attributes to apply again when the orientation changes. Placement is only ever applied as a whole.
LayoutAttributes changingAttributes(const LayoutAttributes& attributes) {
    LayoutAttributes changing;
    for (const LayoutAttribute& attribute : attributes) {
        const auto changesIt = [&](const LayoutAttribute& other) {
            return other.orientation != Only::Always &&
                   (setsTheSame(attribute, other) || (isPlacement(attribute.name) && isPlacement(other.name)));
        };
        if (std::any_of(attributes.begin(), attributes.end(), changesIt)) {
            changing.push_back(attribute);
        }
    }
    return changing;
}

void applyAttributes(View& view, const LayoutAttributes& attributes, bool landscape,
                     const std::function<bool(const std::string& name)>& isWanted) {
    const Only excluded = landscape ? Only::Portrait : Only::Landscape;
    for (auto attribute = attributes.begin(); attribute != attributes.end(); ++attribute) {
        const auto overrides = [&](const LayoutAttribute& later) {
            return later.orientation != excluded && setsTheSame(*attribute, later);
        };
        if (attribute->orientation != excluded && isWanted(attribute->name) &&
            std::none_of(attribute + 1, attributes.end(), overrides)) {
            applyAttribute(view, *attribute);
        }
    }
}

void applyPlacement(View& view, const LayoutAttributes& attributes, bool landscape) {
    LayoutRules& rules = view.layoutRules();
    rules.horizontal = {};
    rules.vertical = {};
    rules.grow = 0;
    applyAttributes(view, attributes, landscape, isPlacement);
    rules.horizontal.isLive = true;
    rules.vertical.isLive = true;
    Autoresizer::deriveMask(view);
}

bool isContent(const std::string& name) {
    return !isPlacement(name) && name != "autoresize" && name != "class" && name != "outlet" && name != "action";
}

/// A view without a superview is given the whole screen to lie in.
void settleInPlace(View& view) {
    if (view.superview()) {
        Autoresizer::place(view);
        return;
    }
    const Size landscape = Application::screenSize(KTPlatform::Device::edition());
    const Application* application = Application::shared();
    const Size screen = application                               ? application->mainWindow()->size()
                        : isLandscape(Application::orientation()) ? landscape
                                                                  : Size(landscape.height, landscape.width);
    Autoresizer::setFrame(view, Autoresizer::frameWithin(view, screen));
}

void rememberVariants(const ViewPtr& view, LayoutAttributes changing, bool landscape) {
    if (changing.empty()) {
        return;
    }
    const bool moves = std::any_of(changing.begin(), changing.end(),
                                   [](const auto& attribute) { return isPlacement(attribute.name); });
    view->layoutRules().isLandscape = landscape;
    view->layoutRules().applyVariant = [changing = std::move(changing), moves](View& target, bool toLandscape) {
        applyAttributes(target, changing, toLandscape, isContent);
        if (moves) {
            applyPlacement(target, changing, toLandscape);
            settleInPlace(target);
            Autoresizer::tellSuperview(target);
        }
    };
    std::erase_if(viewsWithVariants(), std::mem_fn(&std::weak_ptr<View>::expired));
    viewsWithVariants().push_back(view);
}

std::string findLayout(const std::string& name) {
    const std::string path = findResource("layouts/" + name + ".xml");
    const bool fallsBack = path.empty() && name.ends_with(kTabletSuffix);
    return fallsBack ? findLayout(name.substr(0, name.size() - kTabletSuffix.size())) : path;
}

const LayoutElement* readLayout(const std::string& name) {
    const std::string path = findLayout(name);
    if (path.empty()) {
        reportFault("no layout \"" + name + '"');
        return nullptr;
    }
    return readLayoutFile(path);
}

class Builder {
public:
    Builder(const LayoutElement& file, Owner& owner) : m_file(file), m_owner(owner) {}

    std::vector<ViewPtr> buildAll() {
        const std::vector<ViewPtr> roots = buildChildren(m_file, nullptr);
        for (const ViewPtr& view : m_built) {
            view->awakeFromLayout();
        }
        for (const ViewPtr& root : roots) {
            root->layoutIfNeeded();
        }
        return roots;
    }

private:
    std::vector<ViewPtr> buildChildren(const LayoutElement& parent, View* superview) {
        std::vector<ViewPtr> views;
        for (const LayoutElement& element : parent.children) {
            if (kinds().contains(element.kind)) {
                views.push_back(build(element, superview));
            } else if (element.kind == "include") {
                const std::vector<ViewPtr> included = buildIncluded(element, superview);
                views.insert(views.end(), included.begin(), included.end());
            } else if (superview || element.kind != "style") {
                reportFault(element.place + ": no element \"" + element.kind + '"');
            }
        }
        return views;
    }

    /// The top-level views of another layout, in place of the element.
    std::vector<ViewPtr> buildIncluded(const LayoutElement& element, View* superview) {
        const FaultPlace place(element.place);
        const LayoutElement* file = readLayout(element.attribute("layout"));
        return file ? buildChildren(*file, superview) : std::vector<ViewPtr>();
    }

    ViewPtr build(const LayoutElement& element, View* superview) {
        const ViewPtr view = instantiate(element);
        view->setOwner(&m_owner);
        const LayoutAttributes stated = withStyles(element.attributes, &m_file);
        connectAction(element, stated, view);
        connectOutlet(element, view);

        LayoutAttributes attributes = impliedAttributes(element);
        attributes.insert(attributes.end(), stated.begin(), stated.end());
        addMissingCounterparts(attributes);
        applyAttributes(*view, attributes, m_landscape, isContent);
        applyPlacement(*view, attributes, m_landscape);
        rememberVariants(view, changingAttributes(attributes), m_landscape);

        send(superview, &View::addSubview, view);
        settleInPlace(*view);
        buildChildren(element, view.get());
        settleInPlace(*view);
        applyAttributes(*view, attributes, m_landscape, [](const std::string& name) { return name == "autoresize"; });
        m_built.push_back(view);
        return view;
    }

    ViewPtr instantiate(const LayoutElement& element) const {
        const Kind& kind = kinds().at(element.kind);
        const std::string className = element.attribute("class");
        const Owner::OutletBinding* outlet = m_owner.findOutlet(element.attribute("outlet"));
        ViewPtr view;
        if (viewClasses().contains(className)) {
            view = viewClasses().at(className)();
        } else if (outlet) {
            view = outlet->make();
        }
        const bool suits = view && kind.includes(*view);
        if (!className.empty() && !suits) {
            reportFault(element.place + ": no class \"" + className + "\" for a " + element.kind);
        }
        return suits ? view : kind.make();
    }

    void connectOutlet(const LayoutElement& element, const ViewPtr& view) const {
        const std::string name = element.attribute("outlet");
        if (name.empty()) {
            return;
        }
        view->setName(name);
        const Owner::OutletBinding* outlet = m_owner.findOutlet(name);
        if (!outlet) {
            reportFault(element.place + ": no outlet \"" + name + '"');
        } else if (!outlet->assign(view)) {
            reportFault(element.place + ": outlet \"" + name + "\" cannot hold a " + element.kind);
        }
    }

    void connectAction(const LayoutElement& element, const LayoutAttributes& stated, const ViewPtr& view) const {
        std::string name;
        for (const LayoutAttribute& attribute : stated) {
            if (attribute.name == "action") {
                name = attribute.value;
            }
        }
        if (name.empty()) {
            return;
        }
        view->setName(name);
        if (!m_owner.hasAction(name)) {
            reportFault(element.place + ": no action \"" + name + '"');
            return;
        }
        const auto perform =
            m_owner.guard([owner = &m_owner, sender = view.get(), name] { owner->performAction(name, *sender); });
        if (auto* control = dynamic_cast<Control*>(view.get())) {
            control->onAction(perform);
        } else if (auto* field = dynamic_cast<TextField*>(view.get())) {
            field->onReturn = perform;
        } else {
            const auto tap = std::make_shared<TapGestureRecognizer>();
            tap->onAction = perform;
            view->addGestureRecognizer(tap);
            view->setUserInteractionEnabled(true);
        }
    }

    const LayoutElement& m_file;
    Owner& m_owner;
    const bool m_landscape = isLandscape(Application::orientation());
    std::vector<ViewPtr> m_built;
};

} // namespace

void registerViewClass(const std::string& name, std::function<ViewPtr()> make) {
    viewClasses()[name] = std::move(make);
}

std::vector<ViewPtr> buildLayout(const std::string& name, Owner& owner) {
    const LayoutElement* file = readLayout(name);
    return file ? Builder(*file, owner).buildAll() : std::vector<ViewPtr>();
}

void applyNamedStyles(View& view, const std::string& names) {
    const LayoutAttributes attributes = withStyles({{"style", names, "applyStyle"}}, nullptr);
    applyAttributes(view, attributes, isLandscape(Application::orientation()), isContent);
}

void orientLayouts(const Window& window) {
    for (const std::weak_ptr<View>& weak : std::vector(viewsWithVariants())) {
        const ViewPtr view = weak.lock();
        if (view && (!view->window() || view->window() == &window)) {
            Autoresizer::orient(*view, isLandscape(window.orientation()));
        }
    }
}

} // namespace KTUI
