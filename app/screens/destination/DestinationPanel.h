#pragma once

#include "KTUI/ImageView.h"
#include "KTUI/Label.h"
#include "KTUI/Outlet.h"
#include "app/stores/Destination.h"

/// The base of the panels that show a destination's name, its address and how the user keeps it. A panel fills its
/// superview, and shows what it was given at the next updateDisplay().
class DestinationPanel : public KTUI::View {
public:
    /// The name, or for a home without one the word for it. It may be empty.
    static std::string headingOf(const Destination& destination);

    /// Null for none.
    Destination* destination() const { return m_destination; }
    void setDestination(Destination* destination) { m_destination = destination; }

    /// Does nothing without a destination.
    void updateDisplay();
    void updateAddress();

protected:
    static constexpr float kMargin = 10;

    /// Call at the end of the constructor.
    void loadPanel(const std::string& layoutName);
    /// Fills what the panel shows besides; there is a destination, and the name panel is in place.
    virtual void updateDetails() = 0;

    KTUI::Outlet<KTUI::View> m_namePanel{this, "namePanel"};
    KTUI::Outlet<KTUI::Label> m_nameLabel{this, "name"};
    KTUI::Outlet<KTUI::ImageView> m_icon{this, "icon"};
    Destination::Ref m_destination;

private:
    void updateIcon();

    KTUI::Outlet<KTUI::Label> m_address1{this, "address1"};
    KTUI::Outlet<KTUI::Label> m_address2{this, "address2"};
};
