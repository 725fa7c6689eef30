#include "app/screens/base/NightLook.h"

#include "app/core/NightTime.h"
#include "app/screens/base/StripCell.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

#include "KTNav/NavEvents.h"
#include "KTUI/Application.h"
#include "KTUI/Label.h"
#include "KTUI/Owner.h"
#include "KTUI/TableView.h"
#include "KTUI/Theme.h"
#include "KTUI/Timer.h"
#include "KTUI/Window.h"

#include <map>

using namespace KTUI;

namespace {

/// As often as the map looks at the sun.
constexpr double kClockCheckSeconds = 60;

bool g_known = false;
bool g_night = false;

/// Has the look follow the setting wherever it is changed, and in automatic mode the sun, whether or not a map is
/// shown to watch them.
class Watch : public Owner {
public:
    Watch() { subscribe({EVENT_PREF_CHANGED, KTNav::EVENT_LOCATION_CHANGED}); }

    void onEvent(int event, long type, long index) override {
        if (event == EVENT_PREF_CHANGED && isPref(type, index, PrefIntegerName::NightMode)) {
            NightLook::update();
        } else if (event == KTNav::EVENT_LOCATION_CHANGED && m_clock.isRunning()) {
            // The first fix of a run may show that the sun is down where we are, not where the last run ended.
            NightLook::update();
        }
    }

    void followTheSun(bool follow) {
        if (!follow) {
            m_clock.stop();
        } else if (!m_clock.isRunning()) {
            m_clock.repeat(kClockCheckSeconds, [] { NightLook::update(); });
        }
    }

private:
    Timer m_clock{this};
};

/// The watch is made anew for each main window. It is never destroyed, so that it cannot outlive the run loop.
struct Watching {
    std::weak_ptr<Window> window;
    std::shared_ptr<Watch> watch;
};

Watching& watching() {
    static auto* const current = new Watching;
    return *current;
}

void watch(bool followTheSun) {
    const Application* application = Application::shared();
    const std::shared_ptr<Window> window = application ? application->mainWindow() : nullptr;
    if (!window) {
        return;
    }
    Watching& current = watching();
    if (!current.watch || current.window.lock() != window) {
        current = {window, std::make_shared<Watch>()};
    }
    current.watch->followTheSun(followTheSun);
}

/// Whether the setting is watched for the main window there is now. A new application in the same process has a new
/// one, and the look that the old one left may be stale.
/// Every row asks as it is laid out, so neither pointer is copied or locked: the watched window is told apart by its
/// owner, which the weak pointer keeps from being reused.
bool isWatched() {
    const Application* application = Application::shared();
    if (!application || !application->mainWindow()) {
        return true;
    }
    const std::shared_ptr<Window>& window = application->mainWindow();
    const Watching& current = watching();
    return current.watch && !current.window.owner_before(window) && !window.owner_before(current.window);
}

/// The day grounds of the tables that were dressed for the night, to give back at dawn. A table that is gone may
/// leave its entry behind; one that then takes its place wears a ground of its own and is told apart by it.
std::map<const TableView*, Color>& dayGrounds() {
    static std::map<const TableView*, Color> grounds;
    return grounds;
}

struct Follower {
    OwnerLink owner;
    std::function<void(bool night)> dress;
};

std::vector<Follower>& followers() {
    static std::vector<Follower> all;
    return all;
}

void tellFollowers() {
    auto& all = followers();
    std::erase_if(all, [](const Follower& follower) { return !follower.owner.hold(); });
    // A follower may add another as it dresses.
    const std::vector<Follower> now = all;
    for (const Follower& follower : now) {
        if (follower.owner.hold()) {
            follower.dress(g_night);
        }
    }
}

void redress(View& view) {
    if (dynamic_cast<StripCell*>(&view)) {
        view.setNeedsLayout();
    }
    for (const ViewPtr& subview : view.subviews()) {
        redress(*subview);
    }
}

} // namespace

namespace NightLook {

bool isNightModeOn() {
    const int setting = PrefsManager::get(PrefIntegerName::NightMode);
    return setting == NIGHT_MODE_ON || (setting == NIGHT_MODE_AUTOMATIC && isNightTime());
}

bool isNight() {
    if (!g_known || !isWatched()) {
        update();
    }
    return g_night;
}

void update() {
    watch(PrefsManager::get(PrefIntegerName::NightMode) == NIGHT_MODE_AUTOMATIC);
    const bool night = isNightModeOn();
    const bool known = std::exchange(g_known, true);
    if (std::exchange(g_night, night) == night || !known) {
        return;
    }
    const Application* application = Application::shared();
    if (application && application->mainWindow()) {
        redress(*application->mainWindow());
    }
    tellFollowers();
}

Color text() {
    return g_night ? Theme::kText : Color::black();
}

Color secondaryText() {
    return g_night ? Theme::kSecondaryText : Color::rgb(0x666666);
}

void dressTable(TableView& table) {
    auto& grounds = dayGrounds();
    const bool dressed = table.backgroundColor() == Theme::kBackground;
    const auto found = grounds.find(&table);
    if (g_night && !dressed) {
        grounds[&table] = table.backgroundColor();
        table.setBackgroundColor(Theme::kBackground);
    } else if (!g_night && found != grounds.end()) {
        if (dressed) {
            table.setBackgroundColor(found->second);
        }
        grounds.erase(found);
    }
}

void follow(const Owner& owner, std::function<void(bool night)> dress) {
    dress(isNight());
    followers().push_back({OwnerLink(&owner), std::move(dress)});
}

void followWithEmptyList(const Owner& owner, TableView& table, const std::vector<Label*>& notes) {
    std::vector<std::pair<Label*, Color>> dayColours;
    for (Label* note : notes) {
        dayColours.emplace_back(note, note->textColor());
    }
    follow(owner, [&table, dayColours](bool night) {
        dressTable(table);
        for (size_t index = 0; index < dayColours.size(); ++index) {
            const auto& [note, dayColour] = dayColours[index];
            note->setTextColor(!night ? dayColour : index == 0 ? Theme::kText : Theme::kSecondaryText);
        }
    });
}

} // namespace NightLook
