#pragma once

#include "app/screens/search/AddressFormViewController.h"

/// The form for the crossing of two streets.
class IntersectionViewController : public AddressFormViewController {
public:
    IntersectionViewController();

protected:
    std::string street() const override;
    PhoneRows phoneRows() const override;
    void willQueryCompletions() override { m_completions.clear(); }

private:
    ClearableField m_street1Text{this, "street1Text", "street1ClearButton"};
    ClearableField m_street2Text{this, "street2Text", "street2ClearButton"};
};
