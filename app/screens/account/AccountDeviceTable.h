#pragma once

#include "KTCore/event/EventListener.h"
#include "KTUI/ImageView.h"
#include "KTUI/TableView.h"
#include "app/screens/account/BusyOverlay.h"
#include "app/services/account/AccountTypes.h"

/// The part of a settings screen that names this device and lists the account's others, each with a Remove button.
/// It is a member of the screen, and follows the account client by itself.
class AccountDeviceTable {
public:
    /// In what the editions differ.
    struct Style {
        const char* rowImage;
        const char* noNetworkNotice;
        const char* noDevicesNotice;
        /// With more devices than this the list scrolls, and has a shadow at its top.
        size_t mostUnshadedInPortrait;
        size_t mostUnshadedInLandscape;
    };

    AccountDeviceTable(KTUI::Owner* screen, const Style& style);

    /// Call when the layout has been loaded.
    void start();
    /// Shows no devices until the next sign-in.
    void clear();
    void updateShadow();

private:
    void requestDevices();
    void showDevices();
    void showFailure(long error);
    void showNotice(const std::string& notice);
    void setDevices(std::vector<Device> devices);
    std::shared_ptr<KTUI::TableCell> cellForRow(int row);
    std::shared_ptr<KTUI::TableCell> capCell(const char* identifier, const char* image, float topCap);

    const Style m_style;
    KTUI::Outlet<KTUI::Label> m_deviceLabel;
    KTUI::Outlet<KTUI::Label> m_descriptionLabel;
    KTUI::Outlet<KTUI::TableView> m_tableView;
    KTUI::Outlet<KTUI::ImageView> m_dropShadow;
    BusyOverlay m_busy;
    std::vector<Device> m_devices;
    KTCore::EventListener m_events;
};
