#include "app/screens/search/IntersectionViewController.h"

IntersectionViewController::IntersectionViewController()
    : AddressFormViewController("IntersectionView", "Search_IntersectionTitle",
                                "You must enter an intersection before continuing.") {
    addStreetField(m_street1Text, "street1ClearAction");
    addStreetField(m_street2Text, "street2ClearAction");
}

std::string IntersectionViewController::street() const {
    return m_street1Text->text() + " & " + m_street2Text->text();
}

IntersectionViewController::PhoneRows IntersectionViewController::phoneRows() const {
    return {.x = 2, .portraitWidth = 304};
}
