#pragma once

#include "KTUI/KTUI.h"
#include "app/core/LocationAdapter.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/screens/destination/AddressLookup.h"
#include "app/screens/destination/FacebookLogInOffer.h"
#include "app/services/social/FacebookLayerDelegate.h"

/// Lists the recent check-ins of the user's friends, and leads to a check-in of the user's own. Pulling the list down
/// fetches it again. A chosen check-in opens as a destination on the phone; the tablet hands it to the flow controller,
/// for the pane beside the list.
class CheckinListViewController : public ManagedViewController,
                                  public FacebookLayerDelegate,
                                  public LocationAdapterDelegate {
public:
    /// In the order of the sort button.
    enum class Sort { Name = 0, Proximity = 1, Date = 2 };

    /// A failed search is repeated this often, each time after a pause.
    static constexpr int kRetries = 2;
    static constexpr double kRetryDelaySeconds = 2;

    CheckinListViewController();

    /// Fetches the list, after offering to log in if need be; without a network it only says so.
    void refresh();
    void setSort(Sort sort);

    void viewWillAppear(bool animated) override;
    void updateLayout() override;
    void nextAction() override;
    void backAction() override;
    void onEvent(int event, long param1, long param2) override;
    void receiveCheckins(const CheckinList& checkins) override;
    void updateHeading(float radians) override;

protected:
    void viewDidLoad() override;

private:
    void setUpTable();
    void onLogOut();
    bool hasRow(int row) const { return row >= 0 && row < std::ssize(m_checkins); }
    std::shared_ptr<KTUI::TableCell> cellForRow(int row);
    void sortAction();
    void reloadRows();

    void updateList();
    void onSearchFailed();
    void endUpdating();
    /// An empty message takes the last one away.
    void showEmptyMessage(const std::string& message);

    void selectCheckin(int row);
    void openCheckin(const Checkin& checkin, const KTNav::Address* address);

    void setLabels();
    void showHeader(bool animated);
    void hideHeader(bool animated);
    void draggingDidEnd(bool willDecelerate);
    void leaveRoomToHideHeader();

    KTUI::Outlet<KTUI::TableView> m_tableView{this, "tableView"};
    KTUI::Outlet<KTUI::View> m_headerView{this, "headerView"};
    KTUI::Outlet<KTUI::Label> m_headerLabel{this, "headerLabel"};
    KTUI::Outlet<KTUI::Label> m_emptyLabel{this, "emptyLabel"};
    KTUI::Outlet<KTUI::Label> m_emptyMessage{this, "emptyMessage"};
    KTUI::Outlet<KTUI::Button> m_sortButton{this, "sortButton"};
    KTUI::Outlet<KTUI::Spinner> m_activityView{this, "activityView"};

    /// One for each row.
    CheckinList m_checkins;
    Sort m_sortType = Sort::Date;
    bool m_updating = false;
    int m_failedSearches = 0;
    KTUI::Timer m_retryTimer{this};
    FacebookLogInOffer m_logInOffer;
    AddressLookup m_lookup;
    LocationAdapter m_locationAdapter;
};
