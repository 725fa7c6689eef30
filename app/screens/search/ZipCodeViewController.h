#pragma once

#include "app/screens/search/SearchListViewController.h"

/// Asks for a postal code, and opens it as a destination.
class ZipCodeViewController : public SearchListViewController {
public:
    ZipCodeViewController();

protected:
    void viewDidLoad() override;
    void textDidChange(const std::string& text) override;
    void submit(const std::string& text) override;
    void didSelectCompletion(const KTNav::Address& completion) override;
};
