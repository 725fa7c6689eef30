#pragma once

#include "KTNav/geo/GeoPoint.h"
#include "KTUI/TextField.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/screens/search/CoordinateNotation.h"

#include <deque>

/// The form for a latitude and a longitude, in any of three notations. It refuses keys that a field cannot hold,
/// converts the point when the notation changes, and opens it as a destination.
class LatLonSearchViewController : public ManagedViewController {
public:
    LatLonSearchViewController();

    void updateLayout() override;
    void viewDidAppear(bool animated) override;
    void backAction() override;
    void actionSheetShown() override;

protected:
    void viewDidLoad() override;

private:
    struct Field {
        Field(KTUI::Owner* screen, const std::string& outlet, AnglePart part, int maxDegrees)
            : text(screen, outlet.c_str()), part(part), maxDegrees(maxDegrees) {}

        KTUI::Outlet<KTUI::TextField> text;
        AnglePart part;
        int maxDegrees;
    };

    /// The views of one notation. Deques, because outlets must not move.
    struct Form {
        Form(KTUI::Owner* screen, Notation notation, const std::string& prefix, const char* containerOutlet,
             const std::vector<std::string>& partNames);

        size_t longitudeStart() const { return fields.size() / 2; }
        /// The first field follows the last.
        const Field& after(size_t index) const { return fields[(index + 1) % fields.size()]; }
        /// Both degrees have been entered.
        bool isValid() const;
        /// The angle whose fields begin at that index.
        double degreesFrom(size_t start) const;
        void showDegreesFrom(size_t start, double degrees);

        Notation notation;
        KTUI::Outlet<KTUI::View> container;
        KTUI::Outlet<KTUI::Button> modeButton;
        /// Those of the latitude, then those of the longitude.
        std::deque<Field> fields;
    };

    void addForm(Notation notation, const std::string& prefix, const char* containerOutlet,
                 const std::vector<std::string>& partNames);
    void connectFields(Form& form);
    void showForm(Form& form);
    void switchTo(Form& form);
    void setHemisphere(bool& flag, bool value);
    void syncButtons();

    bool shouldChangeText(Form& form, size_t index, const std::string& replacement, const std::string& newText);
    void returnPressed(Form& form, size_t index);
    void updateReturnKey();
    /// Takes the keyboard away, and returns the field that had it, if any.
    KTUI::Outlet<KTUI::TextField> resignFields();

    void saveLatLon();
    void restoreLatLon();
    void submitAction();

    KTUI::Outlet<KTUI::View> m_modeContainer{this, "modeContainer"};
    KTUI::Outlet<KTUI::View> m_directionButtonsContainer{this, "directionButtonsContainer"};
    KTUI::Outlet<KTUI::Button> m_northButton{this, "northButton"};
    KTUI::Outlet<KTUI::Button> m_southButton{this, "southButton"};
    KTUI::Outlet<KTUI::Button> m_westButton{this, "westButton"};
    KTUI::Outlet<KTUI::Button> m_eastButton{this, "eastButton"};
    std::deque<Form> m_forms;
    /// The notation in force.
    Form* m_form = nullptr;
    KTNav::GeoPoint m_point;
    bool m_north = true;
    bool m_west = true;
    /// The controls hold a change that is not yet in the point.
    bool m_savePending = false;
};
