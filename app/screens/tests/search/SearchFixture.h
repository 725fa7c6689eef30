#pragma once

#include "app/screens/tests/base/ScreenFixture.h"

#include <gmock/gmock.h>

namespace Testing {

/// Notes what the search screens ask to have opened, and keeps the selection.
class SearchFlow : public StackFlow {
public:
    /// "address STREET|CITY|STATE|POSTAL CODE".
    void openAddressResults(const KTNav::Address& address) override;
    void openZipCodeResult(const std::string& code) override { calls.push_back("postal code " + code); }
    void openLatLonResult(const KTNav::GeoPoint& point) override { points.push_back(point); }
    void openDestination(Destination* place) override { calls.push_back("open " + place->getDisplayName().str()); }
    void selectDestination(Destination* destination) override;
    Destination* getSelectedDestination() const override { return m_selected; }

    std::vector<KTNav::GeoPoint> points;

private:
    Destination::Ref m_selected;
};

class SearchFixture : public ScreenFixture {
protected:
    using ScreenFixture::ScreenFixture;
    AppDelegate::Parts makeParts() override;

    static SearchFlow& searchFlow() { return dynamic_cast<SearchFlow&>(flow()); }
    static std::string lastCall() { return searchFlow().calls.empty() ? "" : searchFlow().calls.back(); }
    static std::string focusedField();
    /// Waits for the download that follows the first launch.
    void awaitCityDatabase();
};

} // namespace Testing
