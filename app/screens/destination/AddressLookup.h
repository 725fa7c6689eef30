#pragma once

#include "KTNav/address/AddressResults.h"
#include "KTUI/Callback.h"

/// Asks the address manager for one address on behalf of a screen. Only the newest question is answered, and none that
/// was cancelled or whose lookup has been destroyed. Main thread only.
class AddressLookup {
public:
    /// The result code, and the best match or null. A question that is refused is answered during the call.
    using Completion = KTUI::Callback<void(int result, const KTNav::Address* address)>;

    AddressLookup() = default;
    AddressLookup(const AddressLookup&) = delete;
    AddressLookup& operator=(const AddressLookup&) = delete;
    ~AddressLookup();

    void geocode(const KTNav::Address& address, Completion completion);
    void reverseGeocode(const KTNav::GeoPoint& point, Completion completion);
    void cancel();
    bool isWaiting() const { return static_cast<bool>(m_completion); }

private:
    void expect(Completion completion);
    void answerIfRefused(int result);
    void onAddressResults(int result, KTNav::AddressResults* results);

    Completion m_completion;
    int m_unanswered = 0;
};
