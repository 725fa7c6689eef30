#include "app/screens/search/ZipCodeViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/CharacterCount.h"

ZipCodeViewController::ZipCodeViewController()
    : SearchListViewController(
          {"Search_ZipTitle", "Search_ZipPrompt", "You must enter a zip code before continuing."}) {}

void ZipCodeViewController::viewDidLoad() {
    SearchListViewController::viewDidLoad();
    m_searchText->setKeyboardType(KTUI::KeyboardType::Numbers);
}

void ZipCodeViewController::textDidChange(const std::string& text) {
    if (characterCount(text) >= Completions::kShortestPrefix) {
        m_completions.clear();
        m_completions.queryPostalCodes(text);
    }
}

void ZipCodeViewController::submit(const std::string& text) {
    flow().openZipCodeResult(text);
}

void ZipCodeViewController::didSelectCompletion(const KTNav::Address& completion) {
    m_searchText.fillIn(completion.getPostalCode());
    submit(m_searchText->text());
}
