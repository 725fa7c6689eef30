#pragma once

#include "app/screens/search/CategoryViewController.h"

/// The menu of stored places and contacts.
class AddressBookViewController : public CategoryViewController {
public:
    AddressBookViewController();

    void didSelectCategory(int tag) override;

protected:
    void viewDidLoad() override;
};
