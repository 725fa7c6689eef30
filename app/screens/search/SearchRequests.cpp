#include "app/screens/search/SearchRequests.h"

#include "KTCore/Errors.h"
#include "KTNav/address/AddressManager.h"
#include "app/core/SearchOnRoute.h"

#include <utility>

using KTNav::Address;
using KTNav::AddressManager;

SearchRequests::SearchRequests(Completion completion) : m_completion(std::move(completion)) {}

SearchRequests::~SearchRequests() {
    m_completion = nullptr;
    AddressManager::cancel(this, true);
    endSecondRound();
}

void SearchRequests::cancel() {
    AddressManager::cancel(this, false);
    m_routeSearch.reset();
    endSecondRound();
}

void SearchRequests::requestPage(const SearchQuery& query, int resultsHeld) {
    endSecondRound();
    answerIfRefused(send(query, resultsHeld));
}

int SearchRequests::send(const SearchQuery& query, int resultsHeld) {
    Address locality;
    switch (query.type) {
    case SearchType::Text:
    case SearchType::Category:
    case SearchType::Wiki:
        return sendNearby(query, resultsHeld);
    case SearchType::Address:
        // A street by itself may be a whole address written on one line.
        return query.address.hasStreetOnly() ? geocode(query.address.getStreet()) : geocode(query.address);
    case SearchType::CityName:
        locality.setCity(query.text.c_str());
        return geocode(locality);
    case SearchType::ZipCode:
        locality.setPostalCode(query.text.c_str());
        return geocode(locality);
    case SearchType::Places:
        break;
    }
    return KTCore::ERROR_NONE;
}

int SearchRequests::sendNearby(const SearchQuery& query, int resultsHeld) {
    if (query.nearType == SearchNearType::PlaceName) {
        return geocode(query.nearThisString.c_str());
    }
    const char* text = query.text.empty() ? nullptr : query.text.c_str();
    const AddressManager::ResultDelegate delegate{this, &SearchRequests::onAddressResults};
    if (query.nearType == SearchNearType::Point) {
        return AddressManager::search(text, query.category, resultsHeld, query.nearThisPoint, delegate);
    }
    if (!m_routeSearch) {
        m_routeSearch = std::make_unique<SearchOnRoute>();
    }
    return m_routeSearch->search(text, query.category, resultsHeld, query.nearThisRoute, delegate);
}

int SearchRequests::geocode(const Address& address) {
    return AddressManager::geocode(&address, {this, &SearchRequests::onAddressResults});
}

int SearchRequests::geocode(const char* text) {
    return AddressManager::geocode(text, {this, &SearchRequests::onAddressResults});
}

void SearchRequests::startSecondRound(const Address& address) {
    m_inSecondRound = true;
    AddressManager::setGeocodeContext(KTNav::Context::Type::DDS);
    answerIfRefused(geocode(address));
}

void SearchRequests::endSecondRound() {
    if (std::exchange(m_inSecondRound, false)) {
        AddressManager::setGeocodeContext(KTNav::Context::Type::Bing);
    }
}

void SearchRequests::answerIfRefused(int result) {
    if (result != KTCore::ERROR_NONE) {
        onAddressResults(result, nullptr);
    }
}

void SearchRequests::onAddressResults(int result, KTNav::AddressResults* answer) {
    if (result == KTCore::ERROR_CANCELLED) {
        endSecondRound();
    }
    const KTNav::AddressResults nothing;
    if (m_completion) {
        m_completion(result, answer ? *answer : nothing);
    }
}
