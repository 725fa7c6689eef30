#pragma once

#include <string>

/// The screen that embeds a list of results.
class SearchResultsListViewControllerDelegate {
public:
    virtual ~SearchResultsListViewControllerDelegate() = default;

    /// Any row, the one that fetches more included.
    virtual void listItemWasSelected() = 0;
    virtual void listWillBeginDragging() = 0;
    /// An answer was taken in.
    virtual void searchCompletedNotification(bool hasResults) = 0;
    /// The place that the name given to setLocation() turned out to be.
    virtual void updateLocationString(const std::string& placeName) = 0;
};
