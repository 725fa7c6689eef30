#pragma once

#include "app/core/ScreenOpeners.h"

#include <array>
#include <vector>

/// The primary functions, each with a stack of screens. The numbers are stored among the preferences.
enum Stack : int {
    STACK_NONE = -1,
    STACK_FIND = 0,
    STACK_GOTO = 1,
    STACK_MAP = 2,
    STACK_COMPASS = 3,
    STACK_LIST = 4,
    STACK_SETTINGS = 5,
    STACK_STATUS = 6,
    STACK_MANEUVER = 7,
    STACK_COUNT = 8,
};

/// Which screen lies on which, and which stack is in front. It moves no views. Nothing but clear() removes a root, and
/// a screen that is removed lives to the end of the run loop's pass.
class ScreenStacks {
public:
    /// Of everything that the flow controllers log about screens.
    static constexpr const char* kLogCategory = "Flow";

    static bool isValid(int stack) { return stack >= 0 && stack < STACK_COUNT; }

    /// STACK_NONE until the first is chosen.
    Stack active() const { return m_active; }
    void setActive(Stack stack) { m_active = stack; }

    /// Appends a screen to a stack and tags it with the stack's number. A null screen is ignored.
    void link(const ScreenPtr& screen, Stack stack);
    /// Null for an empty stack.
    ScreenPtr root(Stack stack) const;
    /// Null for a root, and for a screen that is on no stack.
    ScreenPtr parentOf(const ManagedViewController& screen) const;
    /// `role` is what the log calls the stack.
    void clearToRoot(Stack stack, const char* role = "stack");
    /// Takes a screen out of the middle of its stack.
    void remove(const ScreenPtr& screen);
    /// Lets go of every screen at once.
    void clear();

    // The active stack.
    size_t depth() const { return screens(m_active).size(); }
    ScreenPtr top() const;
    bool contains(const ScreenPtr& screen) const;
    /// The highest screen that has the SpecialState, or null.
    ScreenPtr findFlagged(unsigned flag) const;
    void push(const ScreenPtr& screen);
    /// False when only the root is left.
    bool pop();
    /// Removes whatever lies above that screen.
    void popTo(const ScreenPtr& screen);

    /// How the log names a screen.
    static std::string describe(const ScreenPtr& screen);

private:
    using Screens = std::vector<ScreenPtr>;

    const Screens& screens(int stack) const;
    ScreenPtr takeTop(Stack stack);

    std::array<Screens, STACK_COUNT> m_stacks;
    Stack m_active = STACK_NONE;
};
