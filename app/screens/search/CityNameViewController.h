#pragma once

#include "app/screens/search/SearchListViewController.h"

/// Asks for a city, and opens the places of that name.
class CityNameViewController : public SearchListViewController {
public:
    CityNameViewController();

protected:
    void textDidChange(const std::string& text) override;
    void submit(const std::string& text) override;
    void didSelectCompletion(const KTNav::Address& completion) override;

private:
    /// The completion that was chosen, for as long as the text has not been edited.
    KTNav::Address m_address;
};
