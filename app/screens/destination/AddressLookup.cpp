#include "app/screens/destination/AddressLookup.h"

#include "KTCore/Errors.h"
#include "KTNav/address/AddressManager.h"

#include <utility>

using KTNav::AddressManager;

AddressLookup::~AddressLookup() {
    m_completion = nullptr;
    if (m_unanswered > 0) {
        AddressManager::cancel(this, true);
    }
}

void AddressLookup::geocode(const KTNav::Address& address, Completion completion) {
    expect(std::move(completion));
    answerIfRefused(AddressManager::geocode(&address, {this, &AddressLookup::onAddressResults}));
}

void AddressLookup::reverseGeocode(const KTNav::GeoPoint& point, Completion completion) {
    expect(std::move(completion));
    answerIfRefused(AddressManager::reverseGeocode(point, {this, &AddressLookup::onAddressResults}));
}

void AddressLookup::cancel() {
    if (std::exchange(m_completion, nullptr)) {
        AddressManager::cancel(this, false);
    }
}

void AddressLookup::expect(Completion completion) {
    m_completion = std::move(completion);
    ++m_unanswered;
}

void AddressLookup::answerIfRefused(int result) {
    if (result != KTCore::ERROR_NONE) {
        onAddressResults(result, nullptr);
    }
}

void AddressLookup::onAddressResults(int result, KTNav::AddressResults* results) {
    --m_unanswered;
    if (m_unanswered > 0 || result == KTCore::ERROR_CANCELLED) {
        return;
    }
    const KTNav::Address* best = results && !results->isEmpty() ? results->first().get() : nullptr;
    std::exchange(m_completion, nullptr)(result, best);
}
