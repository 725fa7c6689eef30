#pragma once

#include "app/screens/search/AddressFormViewController.h"
#include "app/stores/Destination.h"

/// The form for a street address. While the street is typed, its list offers the stored destinations that match.
class AddressViewController : public AddressFormViewController {
public:
    /// The form starts filled with the address.
    explicit AddressViewController(const KTNav::Address& address = {});

    void enableBackButton() { setShowBackButton(true); }
    void disableBackButton() { setShowBackButton(false); }

protected:
    void viewDidLoad() override;
    std::string street() const override { return m_streetText->text(); }
    PhoneRows phoneRows() const override { return {0, m_adjustableTopBar->width()}; }
    void textDidChange(const ClearableField& field) override;
    void fieldWasCleared(const ClearableField& field) override;
    void willQueryCompletions() override { showDestinations({}); }

    int rowCount() const override;
    std::shared_ptr<KTUI::TableCell> cellForRow(int row) override;
    void didSelectRow(int row) override;

private:
    bool showsDestinations() const { return !m_destinationList.isEmpty(); }
    /// With none, the list shows the completions again.
    void showDestinations(DestinationList destinations);

    ClearableField m_streetText{this, "streetText", "streetClearButton"};
    DestinationList m_destinationList;
    KTNav::Address m_initAddress;
};
