#pragma once

#include "KTUI/TableView.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/screens/search/ClearableField.h"
#include "app/screens/search/Completions.h"

/// One text field above a list of completions. By itself it offers none, and searches for the text near the user.
class SearchListViewController : public ManagedViewController {
public:
    SearchListViewController();

    void viewDidAppear(bool animated) override;
    void backAction() override;
    /// Submits the text, or asks for one.
    void nextAction() override;
    void actionSheetShown() override;

protected:
    /// What tells one such screen from another.
    struct Wording {
        const char* titleKey;
        const char* promptKey;
        /// The answer to Next with an empty field. Only a screen that has one gets the button, on the tablet.
        const char* emptyMessage = nullptr;
    };

    explicit SearchListViewController(const Wording& wording);

    void viewDidLoad() override;
    /// The user has edited the text.
    virtual void textDidChange(const std::string& /*text*/) {}
    virtual void submit(const std::string& text);
    virtual void didSelectCompletion(const KTNav::Address& /*completion*/) {}

    ClearableField m_searchText{this, "searchText", "textClearButton"};
    KTUI::Outlet<KTUI::TableView> m_tableView{this, "tableView"};
    Completions m_completions{[this] { m_tableView->reloadData(); }};

private:
    void connectTable();
    void textClearAction();
    void submitText();

    Wording m_wording;
};
