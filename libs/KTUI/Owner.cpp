#include "KTUI/Owner.h"

#include "KTCore/event/EventListener.h"
#include "KTPlatform/RunLoop.h"
#include "KTUI/Timer.h"
#include "KTUI/internal/LayoutBuilder.h"

#include <list>
#include <map>
#include <set>

#include <list>

namespace KTUI {

namespace {

using Keepers = std::list<std::shared_ptr<const void>*>;

/// Never destroyed, for the run loop may let go of its calls after every other static has gone.
Keepers& keepers() {
    static auto* const list = new Keepers;
    return *list;
}

/// Holds an object for a posted call, where releaseNow() can reach it.
class Keeper {
public:
    explicit Keeper(std::shared_ptr<const void> object)
        : m_object(std::move(object)), m_entry(keepers().insert(keepers().end(), &m_object)) {}
    ~Keeper() { keepers().erase(m_entry); }

private:
    std::shared_ptr<const void> m_object;
    Keepers::iterator m_entry;
};

} // namespace

void releaseLater(std::shared_ptr<const void> object) {
    if (object) {
        KTPlatform::RunLoop::post([keeper = std::make_shared<Keeper>(std::move(object))] {});
    }
}

void releaseNow() {
    // What dies here may add to the end of the list.
    for (std::shared_ptr<const void>* object : keepers()) {
        object->reset();
    }
}

OwnerLink::OwnerLink(const Owner* owner) {
    if (!owner) {
        return;
    }
    if (!owner->m_self) {
        owner->m_self = std::make_shared<const Owner*>(owner);
    }
    m_owner = owner->m_self;
}

bool OwnerLink::hold() const {
    if (!m_owner || !*m_owner) {
        return !m_owner;
    }
    const std::weak_ptr<const Owner> weak = (*m_owner)->weak_from_this();
    if (auto strong = weak.lock()) {
        releaseLater(std::move(strong));
        return true;
    }
    // An owner that no shared pointer has held yet is in its constructor; any other is in its destructor.
    const std::weak_ptr<const Owner> never;
    return !weak.owner_before(never) && !never.owner_before(weak);
}

struct Owner::Possessions {
    std::map<std::string, OutletBinding> outlets;
    std::map<std::string, Callback<void(View&)>> actions;
    std::list<Timer> timers;
    KTCore::EventListener listener;
    std::set<int> events;
};

Owner::Owner() = default;

Owner::~Owner() {
    retire();
}

void Owner::retire() {
    if (m_self) {
        *m_self = nullptr;
    }
    m_possessions.reset();
}

Owner::Possessions& Owner::possessions() {
    if (!m_possessions) {
        m_possessions = std::make_unique<Possessions>();
    }
    return *m_possessions;
}

void Owner::animate(double seconds, const std::function<void()>& changes, Callback<void()> completion) const {
    Animation::run({seconds}, changes, guard([completion](bool) { completion(); }));
}

void Owner::after(double seconds, std::function<void()> function) {
    std::list<Timer>& timers = possessions().timers;
    timers.remove_if([](const Timer& timer) { return !timer.isRunning(); });
    timers.emplace_back(this).once(seconds, std::move(function));
}

void Owner::subscribe(std::initializer_list<int> events) {
    for (const int event : events) {
        if (possessions().events.insert(event).second) {
            const KTCore::EventListener::Handler handler =
                guard([this, event](long param1, long param2) { onEvent(event, param1, param2); });
            possessions().listener.on(event, handler);
        }
    }
}

void Owner::unsubscribe(int event) {
    possessions().events.erase(event);
    possessions().listener.off(event);
}

void Owner::unsubscribeAll() {
    possessions().events.clear();
    possessions().listener.clear();
}

std::vector<std::shared_ptr<View>> Owner::loadLayout(const std::string& name) {
    return buildLayout(name, *this);
}

void Owner::bindAction(const std::string& name, std::function<void()> action) {
    possessions().actions[name] = [action = std::move(action)](View&) { action(); };
}

void Owner::bindAction(const std::string& name, std::function<void(View&)> action) {
    possessions().actions[name] = std::move(action);
}

void Owner::bindOutlet(const std::string& name, OutletBinding binding) {
    possessions().outlets[name] = std::move(binding);
}

const Owner::OutletBinding* Owner::findOutlet(const std::string& name) const {
    return m_possessions && m_possessions->outlets.contains(name) ? &m_possessions->outlets.at(name) : nullptr;
}

bool Owner::hasAction(const std::string& name) const {
    return m_possessions && m_possessions->actions.contains(name);
}

void Owner::performAction(const std::string& name, View& sender) {
    if (hasAction(name)) {
        m_possessions->actions.at(name)(sender);
    }
}

} // namespace KTUI
