#pragma once

#include "KTUI/KTUI.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/screens/destination/AddressLookup.h"
#include "app/screens/search/ClearableField.h"
#include "app/stores/Destination.h"

/// The form on which the user names a destination, gives it a telephone number, and makes it saved, a favourite or the
/// home. Nothing changes before Done, which stores the destination.
class EditFavoriteViewController : public ManagedViewController {
public:
    /// Not null.
    explicit EditFavoriteViewController(Destination* destination);

    void nextAction() override;
    void backAction() override;
    void updateLayout() override;
    void actionSheetShown() override;
    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;

private:
    void bindToggle(const std::string& action, KTUI::Outlet<KTUI::Button>& button);
    void bindClearButton(const std::string& action, ClearableField& field);
    void setUpField(ClearableField& field, const std::string& text);
    void showAddress();
    void showAddressLines(const std::string& line1, const std::string& line2);
    std::string nameToShow() const;
    void applyHomeChoice() const;
    void resignTextFields();
    void scrollToField(const KTUI::View& field);
    void endScrolling();

    KTUI::Outlet<KTUI::ScrollView> m_scrollView{this, "scrollView"};
    KTUI::Outlet<KTUI::View> m_contentView{this, "contentView"};
    ClearableField m_nameField{this, "nameField", "nameClearButton"};
    ClearableField m_phoneField{this, "phoneField", "phoneClearButton"};
    KTUI::Outlet<KTUI::Label> m_addressLine1Field{this, "addressLine1Field"};
    KTUI::Outlet<KTUI::Label> m_addressLine2Field{this, "addressLine2Field"};
    KTUI::Outlet<KTUI::View> m_buttonBarView{this, "buttonBarView"};
    // Whether each is selected is the user's choice so far.
    KTUI::Outlet<KTUI::Button> m_savedButton{this, "savedButton"};
    KTUI::Outlet<KTUI::Button> m_favoriteButton{this, "favoriteButton"};
    KTUI::Outlet<KTUI::Button> m_homeButton{this, "homeButton"};

    Destination::Ref m_destination;
    AddressLookup m_lookup;
};
