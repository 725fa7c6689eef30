#pragma once

#include "KTUI/KTUI.h"
#include "app/core/ScreenOpeners.h"
#include "app/screens/map/LocationMapViewController.h"
#include "app/services/social/FacebookLayerDelegate.h"

class PlaceFlag;

/// Shows what a check-in will say, above a map of its place, and publishes it. Success leaves every screen that led to
/// the check-in.
class PublishCheckinViewController : public LocationMapViewController, public FacebookLayerDelegate {
public:
    /// Without a place, as on the tablet until one is chosen, there is nothing to publish.
    explicit PublishCheckinViewController(CheckinAction action = CheckinAction::At,
                                          std::shared_ptr<Place> place = nullptr);
    ~PublishCheckinViewController() override;

    const std::shared_ptr<Place>& place() const { return m_place; }
    /// Drops the comment.
    void setPlace(std::shared_ptr<Place> place);
    CheckinAction action() const { return m_action; }
    void setAction(CheckinAction action);
    void setComment(const std::string& comment);

    /// The map looks like the main map, and remembers nothing of its own.
    void setupMapModes() override { MapViewWrapperController::setupMapModes(); }
    void setupMapMode(const MapMode* mode) override { MapViewWrapperController::setupMapMode(mode); }

    void updateLayout() override;
    void backAction() override;
    void onEvent(int event, long param1, long param2) override;
    void publishActionComplete(int result) override;

protected:
    void viewDidLoad() override;
    KTNav::GeoPoint homePoint() const override;

private:
    void showPlace();
    void populateFields();
    void editCommentAction();
    void checkinAction();
    void onCheckinCancel();
    /// Takes the spinner away; false when no publication was awaited.
    bool stopWaiting();
    void leaveCheckinScreens();

    KTUI::Outlet<KTUI::Button> m_checkinButton{this, "checkinButton"};
    KTUI::Outlet<KTUI::Button> m_editCommentButton{this, "editCommentButton"};
    KTUI::Outlet<KTUI::Label> m_nameLabel{this, "nameLabel"};
    KTUI::Outlet<KTUI::Label> m_actionLabel{this, "actionLabel"};
    KTUI::Outlet<KTUI::Label> m_messageLabel{this, "messageLabel"};
    KTUI::Outlet<KTUI::View> m_hairline{this, "hairline"};
    KTUI::Outlet<KTUI::View> m_scrollContainer{this, "scrollContainer"};
    KTUI::Outlet<KTUI::View> m_buttonBarContainer{this, "buttonBarContainer"};
    std::shared_ptr<PlaceFlag> m_waypointOverlay;

    CheckinAction m_action;
    std::shared_ptr<Place> m_place;
    std::optional<std::string> m_comment;
    bool m_publishing = false;
};
