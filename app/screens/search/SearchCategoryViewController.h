#pragma once

#include "KTNav/address/AddressCategory.h"
#include "app/screens/search/CategoryViewController.h"

/// One level of the categories of places: a row for each sub-category, whose tag is its index.
class SearchCategoryViewController : public CategoryViewController {
public:
    /// The identifier of the category from which all others are reached.
    static constexpr const char* kRootId = "ROOT";

    /// Holds a reference to the category. Null gives an empty menu.
    explicit SearchCategoryViewController(KTNav::AddressCategory* category);
    /// For the search provider's category with that identifier.
    explicit SearchCategoryViewController(const std::string& categoryName);

    void didSelectCategory(int tag) override;

protected:
    void viewDidLoad() override;

private:
    bool isTabletRoot() const;

    KTCore::ObjectRef<KTNav::AddressCategory> m_category;
};
