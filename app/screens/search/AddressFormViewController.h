#pragma once

#include "KTUI/ImageView.h"
#include "KTUI/TableView.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/screens/search/ClearableField.h"
#include "app/screens/search/Completions.h"

/// What the forms for a street address and for an intersection share: the fields for city, state and postal code, the
/// list that completes them, and the search. A form adds its street fields.
class AddressFormViewController : public ManagedViewController {
public:
    void updateLayout() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void backAction() override;
    /// Searches, unless the form is empty.
    void nextAction() override;
    void actionSheetShown() override;

protected:
    /// Where the phone shows the three shared fields: in two rows in portrait, in one of a fixed width in landscape.
    struct PhoneRows {
        float x;
        float portraitWidth;
    };

    AddressFormViewController(const std::string& layoutName, const char* titleKey, const char* emptyMessage);

    /// For the constructor of a form: its own fields, which come first, each with the name of its clear action.
    void addStreetField(ClearableField& field, const std::string& clearAction);
    /// The street line of the address to search for.
    virtual std::string street() const = 0;
    virtual PhoneRows phoneRows() const = 0;
    virtual void textDidChange(const ClearableField& field);
    virtual void fieldWasCleared(const ClearableField& /*field*/) {}
    /// Comes before each query for completions.
    virtual void willQueryCompletions() = 0;

    // The list; by default it shows the completions.
    virtual int rowCount() const { return m_completions.count(); }
    virtual std::shared_ptr<KTUI::TableCell> cellForRow(int row);
    virtual void didSelectRow(int row);

    void viewDidLoad() override;
    void evaluateClearButtons();
    KTNav::Address typedAddress() const;

    ClearableField m_cityText{this, "cityText", "cityClearButton"};
    ClearableField m_stateText{this, "stateText", "stateClearButton"};
    ClearableField m_zipText{this, "zipText", "zipClearButton"};
    KTUI::Outlet<KTUI::TableView> m_tableView{this, "tableView"};
    Completions m_completions{[this] { m_tableView->reloadData(); }};

private:
    void bindClearAction(ClearableField& field, const std::string& action);
    void layOutPhoneRows();
    void completeCity();
    void completeZipCode();
    /// Takes the keyboard away, and returns the field that had it, if any.
    KTUI::Outlet<KTUI::TextField> resignFields();
    void leaveFieldsForList();
    void search();

    KTUI::Outlet<KTUI::View> m_cityFrame{this, "cityFrame"};
    KTUI::Outlet<KTUI::View> m_stateFrame{this, "stateFrame"};
    KTUI::Outlet<KTUI::View> m_zipFrame{this, "zipFrame"};
    KTUI::Outlet<KTUI::ImageView> m_tableDropShadow{this, "tableDropShadow"};
    /// In the order in which they are filled.
    std::vector<ClearableField*> m_fields{&m_cityText, &m_stateText, &m_zipText};
    /// The field that had the keyboard when the list was last touched.
    KTUI::Outlet<KTUI::TextField> m_lastSelectedText;
    const char* m_titleKey;
    const char* m_emptyMessage;
};
