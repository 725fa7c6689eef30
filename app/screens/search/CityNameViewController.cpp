#include "app/screens/search/CityNameViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/CharacterCount.h"

CityNameViewController::CityNameViewController()
    : SearchListViewController({"Search_CityTitle", "Search_CityPrompt", "You must enter a city before continuing."}) {}

void CityNameViewController::textDidChange(const std::string& text) {
    m_address = {};
    m_completions.clear();
    if (characterCount(text) >= Completions::kShortestPrefix) {
        m_completions.queryCities(text);
    }
}

void CityNameViewController::submit(const std::string& text) {
    // The clear button changes the text without an edit.
    if (text != m_address.getCity()) {
        m_address = {};
        m_address.setCity(text.c_str());
    }
    flow().openAddressResults(m_address);
}

void CityNameViewController::didSelectCompletion(const KTNav::Address& completion) {
    m_searchText.fillIn(completion.getCity());
    m_address.setStreet(completion.getStreet());
    m_address.setCity(completion.getCity());
    m_address.setState(completion.getState());
    m_address.setPostalCode(completion.getPostalCode());
    flow().openAddressResults(m_address);
}
