#include "app/screens/search/SearchListViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"
#include "app/screens/base/NightLook.h"
#include "app/screens/destination/UserPosition.h"
#include "app/screens/search/NameIconCell.h"

SearchListViewController::SearchListViewController()
    : SearchListViewController({"Search_SearchTitle", "Search_SearchPrompt"}) {}

SearchListViewController::SearchListViewController(const Wording& wording)
    : ManagedViewController("SearchListView"), m_wording(wording) {
    bindAction("textClearAction", &SearchListViewController::textClearAction);
    m_showNextButton = wording.emptyMessage && flow().isTablet();
}

void SearchListViewController::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    setTitle(getString(m_wording.titleKey));
    m_searchText->setPlaceholder(getString(m_wording.promptKey));
    m_searchText->onReturn = [this] { submitText(); };
    m_searchText->onChange = [this] {
        m_searchText.evaluateClearButton();
        textDidChange(m_searchText->text());
    };
    m_searchText.evaluateClearButton();
    connectTable();
    // The list stays empty until the text offers completions, and its rows alone would dress it for the night.
    NightLook::followWithEmptyList(*this, *m_tableView, {});
}

void SearchListViewController::connectTable() {
    m_tableView->rowCount = [this] { return m_completions.count(); };
    m_tableView->cellForRow = [this](int row) {
        constexpr bool kWithArrow = true;
        const auto cell = m_tableView->dequeue<NameIconCell>("ArrowCell", kWithArrow);
        cell->setText(m_completions.textAt(row));
        return cell;
    };
    m_tableView->onSelectRow = [this](int row) {
        if (const auto completion = m_completions.at(row)) {
            m_searchText->resignFirstResponder();
            didSelectCompletion(*completion);
        }
    };
    m_tableView->onWillBeginDragging = [this] { m_searchText->resignFirstResponder(); };
}

void SearchListViewController::viewDidAppear(bool animated) {
    m_searchText->becomeFirstResponder();
    ManagedViewController::viewDidAppear(animated);
}

void SearchListViewController::textClearAction() {
    playButtonSound();
    m_searchText->setText({});
}

void SearchListViewController::backAction() {
    ManagedViewController::backAction();
    m_searchText->resignFirstResponder();
}

void SearchListViewController::nextAction() {
    if (!m_wording.emptyMessage) {
        return;
    }
    playButtonSound();
    if (m_searchText.isEmpty()) {
        Utilities::showSimpleAlertWithMessage(m_wording.emptyMessage);
    } else {
        submitText();
    }
}

void SearchListViewController::submitText() {
    m_searchText->resignFirstResponder();
    submit(m_searchText->text());
}

void SearchListViewController::submit(const std::string& text) {
    flow().openSearchResults(text, userPosition());
}

void SearchListViewController::actionSheetShown() {
    if (m_searchText->isFirstResponder()) {
        m_activeTextField = m_searchText.field();
    }
    m_activeTextField->resignFirstResponder();
}
