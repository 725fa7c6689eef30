#include "app/screens/search/Completions.h"

#include "KTCore/Errors.h"
#include "KTNav/address/AddressManager.h"

using KTNav::AddressManager;

namespace {

constexpr int kMostCompletions = 100;
constexpr const char* kCountry = "US";

KTCore::String inCapitals(const std::string& text) {
    KTCore::String capitals(text.c_str());
    capitals.uppercase();
    return capitals;
}

} // namespace

Completions::Completions(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}

Completions::~Completions() {
    AddressManager::cancel(this, true);
}

void Completions::queryCities(const std::string& prefix, const std::string& state) {
    AddressManager::queryCities(inCapitals(prefix), kCountry, inCapitals(state), kMostCompletions,
                                {this, &Completions::onAddressResults});
}

void Completions::queryPostalCodes(const std::string& prefix) {
    AddressManager::queryPostalCodes(inCapitals(prefix), kCountry, kMostCompletions,
                                     {this, &Completions::onAddressResults});
}

void Completions::onAddressResults(int result, KTNav::AddressResults* answer) {
    if (result == KTCore::ERROR_NONE) {
        m_addresses = *answer;
        m_onChange();
    }
}

void Completions::clear() {
    m_addresses.clear();
    m_onChange();
}

KTCore::ObjectRef<KTNav::Address> Completions::at(int row) const {
    return row >= 0 && row < count() ? m_addresses[row] : KTCore::ObjectRef<KTNav::Address>();
}

std::string Completions::textAt(int row) const {
    const auto address = at(row);
    if (!address) {
        return {};
    }
    // A town of a country without states is named alone.
    std::string place = address->getCity();
    if (const std::string state = address->getState(); !state.empty()) {
        place += ", " + state;
    }
    return address->hasPostalCode() ? place + " " + address->getPostalCode() : place;
}
