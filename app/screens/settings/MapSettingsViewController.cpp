#include "app/screens/settings/MapSettingsViewController.h"

#include "KTCore/event/EventManager.h"
#include "KTCore/file/FileCache.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/base/NightLook.h"
#include "app/screens/settings/Confirmation.h"
#include "app/screens/settings/PrecacheSection.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

#include <cmath>

namespace {

using Pref = PrefBooleanName;

constexpr double kBytesPerMegabyte = 1 << 20;
constexpr const char* kCacheSizeTitles[] = {"256 MB", "512 MB", "1 GB", "2 GB"};
static_assert(std::size(kCacheSizeTitles) == std::size(PrefsManager::kMapCacheSizesBytes));

const KTCore::FileCache& storedMaps() {
    return *KTNav::getCache(KTNav::CacheType::Persistent);
}

std::string usageLine() {
    const double usedMegabytes = static_cast<double>(storedMaps().getSize()) / kBytesPerMegabyte;
    const long limitMegabytes = std::lrint(storedMaps().getMaxSize() / kBytesPerMegabyte);
    return getString("Settings_CacheUsage", KTCore::String::formatted("%.1f", usedMegabytes).str(),
                     std::to_string(limitMegabytes));
}

} // namespace

MapSettingsViewController::MapSettingsViewController() {
    setTitle("Map Settings");
}

MapSettingsViewController::~MapSettingsViewController() = default;

void MapSettingsViewController::loadView() {
    PreferenceForm::loadView();
    if (PrecacheSection::isNeeded()) {
        m_precacheSection = std::make_unique<PrecacheSection>(*this);
    }
    addStoredMapRows();
    addRow<SettingsItemBreak>();
    addDisplayRows();
    addRow<SettingsItemBreak>();
    addNightModeRows();
    subscribe({KTNav::EVENT_CACHE_SIZE_CHANGED, EVENT_PREF_CHANGED});
}

void MapSettingsViewController::addStoredMapRows() {
    addLabel("Quorvel-GPS Velm stores your most recently used maps on this computer.  This is for the purpose of "
             "increased performance and continued availability in case of lost "
             "connection.");

    const auto usageLabel = addRow<SettingsItemLabel>();
    usageLabel->setCenter(true);
    addSync([usageLabel] { usageLabel->setText(usageLine()); });

    std::vector<Choice> limits;
    for (const char* title : kCacheSizeTitles) {
        limits.push_back({title, static_cast<int>(PrefsManager::kMapCacheSizesBytes[limits.size()])});
    }
    addChoices(
        limits, [] { return static_cast<int>(storedMaps().getMaxSize()); },
        [](int bytes) {
            KTNav::setCacheSize(static_cast<unsigned>(bytes));
            PrefsManager::saveSoon();
        });

    addLabel("To ensure you have the latest maps, you can clear your stored maps.");
    m_clearMapCacheButton = addButton("Clear Stored Maps", [this] {
        askToConfirm(getString("Settings_CacheConfirmMessage"), getString("Settings_CacheConfirmButton"), this,
                     [this] { clearMapCacheCallback(); });
    });
}

void MapSettingsViewController::addDisplayRows() {
    addToggle("Show Speed Limit on Map (when available)", Pref::ShowSpeedLimit);
    addToggle("Show Current Speed on Map", Pref::ShowCurrentSpeed);
    addToggle("Show Current Speed Warning Colors", Pref::ShowSpeedWarning);
    if (!flow().isTablet()) {
        addToggle("Maximize Map When Navigating", Pref::AutoMaximizeMap);
    }
}

void MapSettingsViewController::addNightModeRows() {
    addLabel("Night Mode will display maps with a high-contrast color scheme ideal for viewing in low-light "
             "conditions. Automatic mode will choose the best color scheme for your time of day.");
    addChoices(
        {{"Day Mode", NIGHT_MODE_OFF}, {"Night Mode", NIGHT_MODE_ON}, {"Auto Mode", NIGHT_MODE_AUTOMATIC}},
        [] { return PrefsManager::get(PrefIntegerName::NightMode); },
        [](int mode) {
            PrefsManager::set(PrefIntegerName::NightMode, mode);
            NightLook::update();
            KTCore::EventManager::broadcastEvent(EVENT_NIGHT_MODE_CHANGED, mode);
        });
}

void MapSettingsViewController::clearMapCacheCallback() {
    m_clearMapCacheButton->setActivity(true);
    KTNav::clearCache();
    KTUI::send(m_precacheSection, &PrecacheSection::mapsWereCleared);
}

void MapSettingsViewController::onEvent(int event, long param1, long param2) {
    PreferenceForm::onEvent(event, param1, param2);
    if (event == KTNav::EVENT_CACHE_SIZE_CHANGED) {
        m_clearMapCacheButton->setActivity(false);
        syncButtons();
    } else if (event == EVENT_PREF_CHANGED) {
        syncButtons();
    }
}
