#include "app/screens/search/LatLonSearchViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"

#include <cmath>

using namespace KTUI;
using namespace CoordinateNotation;

namespace {

/// Where the controls lie in the layout's panel, which on the tablet keeps to the middle of the pane.
struct Arrangement {
    Point fields;
    Point directionButtons;
    Point modeButtons;
    float modeButtonsWidth;
};

const Arrangement kTablet{{72, 80}, {275, 102}, {72, 8}, 303};
const Arrangement kPhonePortrait{{20, 80}, {190, 102}, {25, 8}, 258};
const Arrangement kPhoneLandscape{{200, 20}, {356, 42}, {10, 51}, 171};

/// Single-precision minutes and seconds can put a pole this far out of range.
constexpr double kRoundingDegrees = 1e-6;

bool isFraction(AnglePart part) {
    return part == AnglePart::DegreesFraction || part == AnglePart::MinutesFraction;
}

bool isOnEarth(const KTNav::GeoPoint& point) {
    return std::abs(point.getLatitude()) <= kMaxLatitude + kRoundingDegrees &&
           std::abs(point.getLongitude()) <= kMaxLongitude + kRoundingDegrees;
}

} // namespace

LatLonSearchViewController::Form::Form(Owner* screen, Notation notation, const std::string& prefix,
                                       const char* containerOutlet, const std::vector<std::string>& partNames)
    : notation(notation), container(screen, containerOutlet), modeButton(screen, (prefix + "Button").c_str()) {
    const std::vector<AnglePart> parts = partsOf(notation);
    for (const auto& [axis, maxDegrees] : {std::pair("Lat", kMaxLatitude), std::pair("Lon", kMaxLongitude)}) {
        for (size_t index = 0; index < parts.size(); ++index) {
            const std::string name = prefix + axis + partNames[index];
            Field& field = fields.emplace_back(screen, name + "Text", parts[index], maxDegrees);
            // For a tap on the sign behind the field.
            screen->bindAction(name + "Action", [&field] { field.text->becomeFirstResponder(); });
        }
    }
}

bool LatLonSearchViewController::Form::isValid() const {
    return !fields.front().text->text().empty() && !fields[longitudeStart()].text->text().empty();
}

double LatLonSearchViewController::Form::degreesFrom(size_t start) const {
    std::vector<std::string> digits;
    for (size_t index = 0; index < longitudeStart(); ++index) {
        digits.push_back(fields[start + index].text->text());
    }
    return toDegrees(notation, digits);
}

void LatLonSearchViewController::Form::showDegreesFrom(size_t start, double degrees) {
    for (const std::string& digits : toDigits(notation, degrees)) {
        fields[start++].text->setText(digits);
    }
}

LatLonSearchViewController::LatLonSearchViewController() : ManagedViewController("LatLonSearchView") {
    m_hideTopBarInPortraitMode = true;
    m_backButtonForceLeft = true;
    addForm(Notation::Degrees, "D", "decimalDegreesContainer", {"DegreesInteger", "DegreesFraction"});
    addForm(Notation::DegreesMinutes, "DM", "decimalMinutesContainer",
            {"Degrees", "MinutesInteger", "MinutesFraction"});
    addForm(Notation::DegreesMinutesSeconds, "DMS", "DMSContainer", {"Degrees", "Minutes", "Seconds"});
    m_form = &m_forms.front();
    bindAction("northAction", [this] { setHemisphere(m_north, true); });
    bindAction("southAction", [this] { setHemisphere(m_north, false); });
    bindAction("westAction", [this] { setHemisphere(m_west, true); });
    bindAction("eastAction", [this] { setHemisphere(m_west, false); });
    bindAction("submitAction", &LatLonSearchViewController::submitAction);
}

void LatLonSearchViewController::addForm(Notation notation, const std::string& prefix, const char* containerOutlet,
                                         const std::vector<std::string>& partNames) {
    Form& form = m_forms.emplace_back(this, notation, prefix, containerOutlet, partNames);
    bindAction(prefix + "Action", [this, &form] { switchTo(form); });
}

void LatLonSearchViewController::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    setTitle(getString("Search_LatLonTitle"));
    for (Form& form : m_forms) {
        connectFields(form);
    }
    syncButtons();
    showForm(*m_form);
}

void LatLonSearchViewController::connectFields(Form& form) {
    for (size_t index = 0; index < form.fields.size(); ++index) {
        const Outlet<TextField>& field = form.fields[index].text;
        field->shouldChangeText = [this, &form, index](const std::string& replacement, const std::string& newText) {
            return shouldChangeText(form, index, replacement, newText);
        };
        field->onReturn = [this, &form, index] { returnPressed(form, index); };
        field->onChange = [this] {
            m_savePending = true;
            updateReturnKey();
        };
    }
}

void LatLonSearchViewController::updateLayout() {
    ManagedViewController::updateLayout();
    const Arrangement& places = flow().isTablet() ? kTablet : flow().isLandscape() ? kPhoneLandscape : kPhonePortrait;
    m_directionButtonsContainer->setOrigin(places.directionButtons);
    m_modeContainer->setOrigin(places.modeButtons);
    m_modeContainer->setWidth(places.modeButtonsWidth);

    const float buttonWidth = std::floor(places.modeButtonsWidth / static_cast<float>(m_forms.size()));
    float buttonX = 0;
    for (const Form& form : m_forms) {
        form.container->setOrigin(places.fields);
        Utilities::setXAndWidth(buttonX, buttonWidth, form.modeButton.get());
        buttonX += buttonWidth;
    }
}

void LatLonSearchViewController::viewDidAppear(bool animated) {
    m_form->fields.front().text->becomeFirstResponder();
    ManagedViewController::viewDidAppear(animated);
}

void LatLonSearchViewController::backAction() {
    resignFields();
    ManagedViewController::backAction();
}

void LatLonSearchViewController::actionSheetShown() {
    if (const auto focused = resignFields()) {
        m_activeTextField = focused;
    }
}

Outlet<TextField> LatLonSearchViewController::resignFields() {
    for (const Field& field : m_form->fields) {
        if (field.text->isFirstResponder()) {
            field.text->resignFirstResponder();
            return field.text;
        }
    }
    return nullptr;
}

// The buttons.

void LatLonSearchViewController::showForm(Form& form) {
    m_form = &form;
    for (const Form& each : m_forms) {
        each.container->setHidden(&each != m_form);
        each.modeButton->setSelected(&each == m_form);
    }
}

void LatLonSearchViewController::switchTo(Form& form) {
    playButtonSound();
    saveLatLon();
    showForm(form);
    form.fields.front().text->becomeFirstResponder();
    restoreLatLon();
    updateReturnKey();
}

void LatLonSearchViewController::setHemisphere(bool& flag, bool value) {
    playButtonSound();
    flag = value;
    m_savePending = true;
    syncButtons();
}

void LatLonSearchViewController::syncButtons() {
    m_northButton->setSelected(m_north);
    m_southButton->setSelected(!m_north);
    m_westButton->setSelected(m_west);
    m_eastButton->setSelected(!m_west);
}

// Typing.

bool LatLonSearchViewController::shouldChangeText(Form& form, size_t index, const std::string& replacement,
                                                  const std::string& newText) {
    const Field& field = form.fields[index];
    if (replacement.starts_with('.') && isFraction(form.after(index).part)) {
        form.after(index).text->becomeFirstResponder();
        return false;
    }
    if (field.part == AnglePart::DegreesFraction &&
        form.fields[index - 1].text->text() == std::to_string(field.maxDegrees)) {
        return false;
    }
    return accepts(field.part, newText, field.maxDegrees);
}

void LatLonSearchViewController::returnPressed(Form& form, size_t index) {
    const Field& field = form.fields[index];
    if (&field == &form.fields.back() && form.isValid()) {
        submitAction();
        return;
    }
    const Field& next = form.after(index);
    next.text->becomeFirstResponder();
    if (next.part == AnglePart::DegreesFraction && valueOf(field.text->text()) == field.maxDegrees) {
        next.text->setText("0");
        m_savePending = true;
    }
}

void LatLonSearchViewController::updateReturnKey() {
    m_form->fields.back().text->setReturnKey(m_form->isValid() ? ReturnKey::Search : ReturnKey::Next);
}

// The point.

void LatLonSearchViewController::saveLatLon() {
    if (!std::exchange(m_savePending, false)) {
        return;
    }
    const double latitude = m_form->degreesFrom(0);
    const double longitude = m_form->degreesFrom(m_form->longitudeStart());
    m_point.setLatitude(m_north ? latitude : -latitude);
    m_point.setLongitude(m_west ? -longitude : longitude);
}

void LatLonSearchViewController::restoreLatLon() {
    const double latitude = m_point.getLatitude();
    const double longitude = m_point.getLongitude();
    if (latitude == 0 && longitude == 0) {
        return;
    }
    m_north = latitude >= 0;
    m_west = longitude <= 0;
    syncButtons();
    for (Form& form : m_forms) {
        form.showDegreesFrom(0, std::abs(latitude));
        form.showDegreesFrom(form.longitudeStart(), std::abs(longitude));
    }
}

void LatLonSearchViewController::submitAction() {
    playButtonSound();
    resignFields();
    saveLatLon();
    if (isOnEarth(m_point)) {
        flow().openLatLonResult(m_point);
    } else {
        Utilities::showSimpleAlertWithMessageID("Search_LatLonOutOfRange");
    }
}
