#pragma once

#include "KTNav/address/Address.h"
#include "KTPlatform/desktop/Contacts.h"
#include "KTUI/Button.h"
#include "KTUI/Outlet.h"
#include "KTUI/TableView.h"
#include "KTUI/ViewController.h"

/// A sheet that lists the contacts, and then the postal addresses of the chosen one. It answers once; whoever presents
/// it also dismisses it.
class ContactPickerViewController : public KTUI::ViewController {
public:
    explicit ContactPickerViewController(std::vector<KTPlatform::Contact> contacts);

    KTUI::Callback<void(KTNav::Address* address)> onPick;
    KTUI::Callback<void()> onCancel;

protected:
    void viewDidLoad() override;

private:
    /// Null shows the list of contacts.
    void show(const KTPlatform::Contact* person);
    int rowCount() const;
    std::shared_ptr<KTUI::TableCell> cellForRow(int row);
    void select(int row);
    void cancelAction();

    KTUI::Outlet<KTUI::Label> m_titleLabel{this, "contactsTitle"};
    KTUI::Outlet<KTUI::Button> m_backButton{this, "contactsBackButton"};
    KTUI::Outlet<KTUI::TableView> m_tableView{this, "contactsTable"};
    KTUI::Outlet<KTUI::Label> m_emptyLabel{this, "contactsEmptyLabel"};
    const std::vector<KTPlatform::Contact> m_contacts;
    const KTPlatform::Contact* m_person = nullptr;
    bool m_answered = false;
};
