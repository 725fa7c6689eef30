#include "app/flow/ScreenStacks.h"

#include "KTCore/system/Console.h"
#include "app/screens/base/ManagedViewController.h"

#include <algorithm>
#include <cxxabi.h>

using KTCore::Console;

void ScreenStacks::link(const ScreenPtr& screen, Stack stack) {
    if (screen && isValid(stack)) {
        screen->setTag(stack);
        m_stacks[stack].push_back(screen);
    }
}

ScreenPtr ScreenStacks::root(Stack stack) const {
    return screens(stack).empty() ? nullptr : screens(stack).front();
}

ScreenPtr ScreenStacks::parentOf(const ManagedViewController& screen) const {
    const Screens& stack = screens(screen.tag());
    const auto entry = std::ranges::find(stack, &screen, &ScreenPtr::get);
    return entry == stack.end() || entry == stack.begin() ? nullptr : *std::prev(entry);
}

void ScreenStacks::clearToRoot(Stack stack, const char* role) {
    while (const ScreenPtr screen = takeTop(stack)) {
        Console::print(kLogCategory, "remove %s from %s %d.", describe(screen).c_str(), role, stack);
    }
}

void ScreenStacks::remove(const ScreenPtr& screen) {
    if (parentOf(*screen)) {
        KTUI::releaseLater(screen);
        std::erase(m_stacks[screen->tag()], screen);
    }
}

void ScreenStacks::clear() {
    m_active = STACK_NONE;
    // The stacks are empty by the time that a screen's destructor can ask about them.
    const auto old = std::exchange(m_stacks, {});
}

ScreenPtr ScreenStacks::top() const {
    return depth() == 0 ? nullptr : screens(m_active).back();
}

bool ScreenStacks::contains(const ScreenPtr& screen) const {
    return std::ranges::count(screens(m_active), screen) > 0;
}

ScreenPtr ScreenStacks::findFlagged(unsigned flag) const {
    ScreenPtr screen = top();
    while (screen && !screen->getSpecialStateFlag(flag)) {
        screen = parentOf(*screen);
    }
    return screen;
}

void ScreenStacks::push(const ScreenPtr& screen) {
    if (screen) {
        Console::print(kLogCategory, "push %s on activeStack %d.", describe(screen).c_str(), m_active);
        link(screen, m_active);
    }
}

bool ScreenStacks::pop() {
    const ScreenPtr screen = takeTop(m_active);
    if (screen) {
        Console::print(kLogCategory, "remove %s from active stack.", describe(screen).c_str());
    }
    return screen != nullptr;
}

void ScreenStacks::popTo(const ScreenPtr& screen) {
    while (top() != screen && pop()) {
    }
}

std::string ScreenStacks::describe(const ScreenPtr& screen) {
    if (!screen) {
        return "(null)";
    }
    const ManagedViewController& object = *screen;
    const char* mangled = typeid(object).name();
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, nullptr),
                                                           &std::free);
    return name ? name.get() : mangled;
}

const ScreenStacks::Screens& ScreenStacks::screens(int stack) const {
    static const Screens kNone;
    return isValid(stack) ? m_stacks[stack] : kNone;
}

ScreenPtr ScreenStacks::takeTop(Stack stack) {
    if (screens(stack).size() <= 1) {
        return nullptr;
    }
    ScreenPtr screen = m_stacks[stack].back();
    m_stacks[stack].pop_back();
    KTUI::releaseLater(screen);
    return screen;
}
