#include "app/screens/settings/GeneralSettingsViewController.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/KTNav.h"
#include "KTNav/log/GuidanceLogManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/core/guidance/RouteFiles.h"
#include "app/screens/settings/Confirmation.h"
#include "app/services/social/FacebookLayer.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"

using KTCore::EventManager;
using KTNav::GeoMath::UnitSystem;

namespace {

using Pref = PrefBooleanName;

void clearUnsavedCallback() {
    DestinationManager::get()->removeUnsavedDestinations();
}

/// The account and the installed voices stay.
void resetDataCallback() {
    app().guidanceLayer()->stopGuidance();
    // Only now, because stopping makes the guided route the last one.
    RouteFiles::discardLast();
    DestinationManager::get()->removeAllDestinations();
    flow().clearAllStacks();
    PrefsManager::reset();
    KTNav::clearCache();
    KTNav::GuidanceLogManager::clearLogs();
    app().facebookLayer()->logout();
    EventManager::broadcastEvent(EVENT_USER_DATA_RESET);
}

} // namespace

GeneralSettingsViewController::GeneralSettingsViewController() {
    setTitle("General");
}

void GeneralSettingsViewController::loadView() {
    PreferenceForm::loadView();
    addUnitRows();
    addRow<SettingsItemBreak>();
    addToggle("Put the first direction on top of the directions list.", Pref::ManeuverListFirstOnTop);
    addRow<SettingsItemBreak>();
    addSimulationRows();
    if (!flow().isTablet()) {
        addRow<SettingsItemBreak>();
        addOrientationRows();
    }
    addRow<SettingsItemBreak>();
    addSensorRows();
    addRow<SettingsItemBreak>();
    addLabel("An option to mark your parking spot is displayed on the map once you have reached your destination.");
    addToggle("Parking Spot Prompt", Pref::ShowSaveParkingOnMap);
    addRow<SettingsItemBreak>();
    addErasingRows();
}

void GeneralSettingsViewController::addUnitRows() {
    addLabel("Quorvel-GPS Velm can display distances and speeds using your choice of units.");
    addChoices(
        {{"Miles", static_cast<int>(UnitSystem::Imperial)}, {"Kilometers", static_cast<int>(UnitSystem::Metric)}},
        [] { return static_cast<int>(KTNav::getUnitSystem()); },
        [](int system) { KTNav::setUnitSystem(static_cast<UnitSystem>(system)); });
}

void GeneralSettingsViewController::addSimulationRows() {
    addLabel("Use Simulate and Pre-Load Maps to virtually drive through a route before your actual trip.  You can "
             "speed up the simulation to get a faster overview.");
    addLabel("Select Simulation Speed:")->setBold(true);
    const auto speed = [] { return static_cast<int>(PrefsManager::get(PrefFloatName::PreflightSpeed)); };
    addChoices({{"1x", 1}, {"2x", 2}, {"4x", 4}, {"8x", 8}}, speed, [](int factor) {
        PrefsManager::set(PrefFloatName::PreflightSpeed, static_cast<float>(factor));
        EventManager::broadcastEvent(EVENT_SIMULATION_SPEED_CHANGED);
    });
}

void GeneralSettingsViewController::addOrientationRows() {
    addLabel("Lock the display into Portrait or Landscape mode.  Choose Auto to allow the app to rotate according to "
             "the orientation of the phone.");
    addChoices(
        {{"Auto", ORIENTATION_LOCK_NONE},
         {"Portrait", ORIENTATION_LOCK_PORTRAIT},
         {"Landscape", ORIENTATION_LOCK_LANDSCAPE}},
        [] { return PrefsManager::get(PrefIntegerName::OrientationMode); },
        [](int mode) { PrefsManager::set(PrefIntegerName::OrientationMode, mode); });
}

void GeneralSettingsViewController::addSensorRows() {
    addLabel("Quorvel can use a high accuracy GPS mode when connected to a power source.");
    addToggle("Use High Accuracy GPS Mode", Pref::SensorUseHighPower);
    addRow<SettingsItemBreak>();
    addInverseToggle("Disable Compass Interference Warnings", Pref::CompassInterferenceWarning,
                     [] { EventManager::broadcastEvent(EVENT_COMPASS_WARNING_PREF_CHANGED); });
}

void GeneralSettingsViewController::addErasingRows() {
    addLabel("If you'd like to clear out your data, you can either clear only your recent unsaved addresses (keeping "
             "your saved addresses) or you can reset to factory defaults which erases everything.");
    addButton("Clear Unsaved Addresses", [this] {
        askToConfirm(getString("Settings_UnsavedConfirmMessage"), getString("Settings_UnsavedConfirmButton"), this,
                     clearUnsavedCallback);
    });
    addButton("Reset to Factory Defaults", [this] {
        askToConfirmStop(getString("Settings_ResetConfirmMessage"), getString("Settings_ResetConfirmButton"), this,
                         resetDataCallback);
    });
}
