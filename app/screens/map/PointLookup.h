#pragma once

#include "KTNav/address/AddressResults.h"
#include "KTUI/Callback.h"

#include <string>

/// Finds the address of the point that the user has picked on a map. Only the newest question is answered, and none
/// once the lookup is destroyed.
class PointLookup {
public:
    ~PointLookup();

    /// The address, or null when there is none, and what to show for the point either way.
    KTUI::Callback<void(KTNav::Address* address, const std::string& text)> onResult;

    void start(const KTNav::GeoPoint& point);

private:
    void onAddressResults(int result, KTNav::AddressResults* results);

    KTNav::GeoPoint m_point;
    int m_unanswered = 0;
};
