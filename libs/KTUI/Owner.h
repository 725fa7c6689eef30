#pragma once

#include "KTUI/Animation.h"
#include "KTUI/Callback.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace KTUI {

class Owner;
class View;

/// Watches an owner without holding it. Unlike a weak pointer it can be taken in a constructor.
class OwnerLink {
public:
    OwnerLink() = default;
    explicit OwnerLink(const Owner* owner);

    /// Whether the link was ever made to an owner.
    bool isSet() const { return m_owner != nullptr; }
    /// False once the owner's destruction has begun. Otherwise true, and the owner lives to the end of this pass of
    /// the run loop. A link that is not set gives true.
    bool hold() const;

private:
    std::shared_ptr<const Owner*> m_owner;
};

/// The base of views and view controllers: something that owns layouts, timers and subscriptions. None of them holds
/// the owner, and none calls it once its destruction has begun. Make owners with std::make_shared. Main thread only.
class Owner : public std::enable_shared_from_this<Owner> {
public:
    Owner();
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    virtual ~Owner();

    /// This object as a shared pointer; null in constructors and destructors.
    template <typename T>
    std::shared_ptr<T> shared() {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }

    /// Wraps a lambda that captures `this` for something that may outlive it, such as a request: the call is skipped
    /// when the owner has gone.
    template <typename Function>
    auto guard(Function function) const {
        return [link = OwnerLink(this), function](auto&&... arguments) {
            using Result = decltype(function(std::forward<decltype(arguments)>(arguments)...));
            return link.hold() ? function(std::forward<decltype(arguments)>(arguments)...) : Result();
        };
    }

    /// Runs `changes` in an animation block; the completion is guarded.
    void animate(double seconds, const std::function<void()>& changes, Callback<void()> completion = {}) const;
    /// Calls `function` once, later, unless the owner has gone. For a call that can be stopped, see Timer.
    void after(double seconds, std::function<void()> function);

    /// Has these events of KTCore::EventManager delivered to onEvent(). Subscribing twice changes nothing.
    void subscribe(std::initializer_list<int> events);
    void unsubscribe(int event);
    void unsubscribeAll();
    virtual void onEvent(int /*event*/, long /*param1*/, long /*param2*/) {}

    /// Builds layouts/NAME.xml, fills the outlets and binds the actions that it names, and returns its top-level
    /// views. A missing "NAME_ipad" falls back to "NAME". Whatever is wrong in the file is reported as a fault.
    std::vector<std::shared_ptr<View>> loadLayout(const std::string& name);

    /// Gives layout files an action by name; do it in the constructor. The method or lambda takes nothing, or the
    /// sender as a View&. A virtual method reaches its override, and a later binding replaces an earlier one.
    template <typename Class, typename... Sender>
    void bindAction(const std::string& name, void (Class::*method)(Sender...)) {
        bindAction(name, [this, method](Sender... sender) { (static_cast<Class*>(this)->*method)(sender...); });
    }
    void bindAction(const std::string& name, std::function<void()> action);
    void bindAction(const std::string& name, std::function<void(View& sender)> action);

    /// How a layout fills an outlet; see Outlet.
    struct OutletBinding {
        std::function<std::shared_ptr<View>()> make;
        std::function<bool(const std::shared_ptr<View>&)> assign;
    };
    void bindOutlet(const std::string& name, OutletBinding binding);
    const OutletBinding* findOutlet(const std::string& name) const;
    bool hasAction(const std::string& name) const;
    void performAction(const std::string& name, View& sender);

protected:
    /// Ends timers, subscriptions and guarded calls now; for destructors that would otherwise set them off.
    void retire();

private:
    friend class OwnerLink;
    struct Possessions;
    Possessions& possessions();

    mutable std::shared_ptr<const Owner*> m_self;
    std::unique_ptr<Possessions> m_possessions;
};

} // namespace KTUI
