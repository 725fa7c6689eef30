#pragma once

#include "KTUI/KTUI.h"
#include "app/screens/destination/ArticlePicture.h"
#include "app/stores/Destination.h"

/// The destination screen's panel for an article: its title, picture and text, and a button that opens its page.
class DestinationWikiSubview : public KTUI::View {
public:
    DestinationWikiSubview();

    Destination* destination() const { return m_destination; }
    /// Not null. Shows the texts at once, and fetches the picture.
    void setDestination(Destination* destination);
    /// Fits the text to the panel's frame.
    void updateDisplay();
    float heightAtWidth(float width) const;

private:
    float textHeightAtWidth(float width) const;
    void updateImage();
    void wikiAction();

    KTUI::Outlet<KTUI::Label> m_nameLabel{this, "name"};
    KTUI::Outlet<KTUI::Label> m_description{this, "description"};
    KTUI::Outlet<KTUI::ImageView> m_icon{this, "icon"};
    KTUI::Outlet<KTUI::Spinner> m_imgActivitySpinner{this, "imgActivitySpinner"};
    Destination::Ref m_destination;
    ArticlePicture m_picture{[this] { updateImage(); }};
};
