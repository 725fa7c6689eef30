#pragma once

#include "app/screens/search/CategoryViewController.h"

/// The left pane that offers the four ways of entering an address. A row replaces the right pane with its form.
class AddressMenuViewController : public CategoryViewController {
public:
    AddressMenuViewController();

    void didSelectCategory(int tag) override;
    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;
};
