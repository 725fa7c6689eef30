#include "app/screens/search/SearchCategoryViewController.h"

#include "KTNav/address/AddressManager.h"
#include "app/core/AppDelegate.h"

#include <string_view>

SearchCategoryViewController::SearchCategoryViewController(KTNav::AddressCategory* category) : m_category(category) {
    if (!m_category) {
        m_category = KTCore::makeRef<KTNav::AddressCategory>();
    }
    m_wantsSplitScreenLayout = isTabletRoot();
    // A level that the tablet's wheel opens stands alone, and only the full title has a way back.
    m_showFullTitle = true;
}

SearchCategoryViewController::SearchCategoryViewController(const std::string& categoryName)
    : SearchCategoryViewController(KTNav::AddressManager::findCategory(categoryName.c_str())) {}

bool SearchCategoryViewController::isTabletRoot() const {
    return flow().isTablet() && std::string_view(m_category->getId()) == kRootId;
}

void SearchCategoryViewController::viewDidLoad() {
    // The tablet's title bar has the back button of a deeper level, so no level needs a top bar there.
    CategoryViewController::viewDidLoad();
    setTitle(m_category->getTitle());
    const KTNav::AddressCategory::List& subCategories = m_category->getSubCategories();
    for (int index = 0; index < subCategories.getCount(); ++index) {
        addCategory(subCategories[index]->getTitle(), index);
    }
}

void SearchCategoryViewController::didSelectCategory(int tag) {
    playButtonSound();
    if (isTabletRoot()) {
        flow().setPopBeforeNextPush(true);
    }
    flow().openSearchCategory(m_category->getSubCategories()[tag]);
}
