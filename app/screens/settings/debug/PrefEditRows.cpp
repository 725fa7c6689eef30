#include "app/screens/settings/debug/PrefEditRows.h"

#include "app/stores/PrefsManager.h"

#include <climits>
#include <cstdlib>

using namespace KTUI;

namespace {

constexpr float kRowHeight = 64;
constexpr float kInset = 24;
constexpr float kFieldY = 32;
constexpr float kRoomBesideField = 120;
constexpr float kSaveGap = 10;
constexpr float kSaveY = 28;
const Size kSaveSize{71, 36};

} // namespace

SettingsItemPrefTextEditView::SettingsItemPrefTextEditView(const Rect& frame)
    : SettingsItemDebugTextView(frame), m_label(add<Label>()), m_saveButton(add<Button>()) {
    SettingsLook::styleLabel(*m_label);
    SettingsLook::stylePushButton(*m_saveButton);
    m_saveButton->setTitle("Save");
    m_saveButton->onAction([this] { buttonAction(); });
    m_textField->shouldBeginEditing = [this] { return enabled(); };
    setHeight(kRowHeight);
}

void SettingsItemPrefTextEditView::updateLayout() {
    m_label->setFrame({kInset, 0, width() - 2 * kInset, kFieldHeight});
    m_textField->setFrame({kInset, kFieldY, width() - kRoomBesideField, kFieldHeight});
    m_saveButton->setFrame({{m_textField->frame().right() + kSaveGap, kSaveY}, kSaveSize});
}

void SettingsItemPrefTextEditView::show(const std::string& name, const std::string& value) {
    m_label->setText(name);
    m_textField->setName(name);
    m_saveButton->setName("Save " + name);
    setText(value);
}

void SettingsItemPrefTextEditView::buttonAction() {
    if (enabled()) {
        store();
        PrefsManager::saveState();
    }
}

void SettingsItemPrefStringView::setPref(PrefStringName pref) {
    m_pref = pref;
    show(PrefsManager::getElementNameFromPrefType(pref).str(), PrefsManager::get(pref).str());
}

void SettingsItemPrefStringView::store() {
    PrefsManager::set(m_pref, text().c_str());
}

void SettingsItemPrefIntView::setPref(PrefIntegerName pref) {
    m_pref = pref;
    show(PrefsManager::getElementNameFromPrefType(pref).str(), std::to_string(PrefsManager::get(pref)));
}

void SettingsItemPrefIntView::store() {
    constexpr int kDecimal = 10;
    const long long number = std::strtoll(text().c_str(), nullptr, kDecimal);
    PrefsManager::set(m_pref, static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX)));
}

void SettingsItemPrefBoolView::setPref(PrefBooleanName pref) {
    m_pref = pref;
    setText(PrefsManager::getElementNameFromPrefType(pref).str());
    setSelected(PrefsManager::get(pref));
}

void SettingsItemPrefBoolView::buttonAction() {
    if (enabled()) {
        PrefsManager::set(m_pref, !PrefsManager::get(m_pref));
        setSelected(PrefsManager::get(m_pref));
        PrefsManager::saveState();
    }
}
