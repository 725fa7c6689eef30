#pragma once

#include "app/screens/settings/debug/SettingsItemDebugTextView.h"
#include "app/screens/settings/form/SettingsItemToggle.h"
#include "app/stores/PrefNames.h"

/// A row that edits one preference under its stored name, and saves the file at each edit. It starts locked.
class PrefEditRow {
public:
    virtual ~PrefEditRow() = default;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

private:
    bool m_enabled = false;
};

/// The preference's name above a text field and a Save button.
class SettingsItemPrefTextEditView : public SettingsItemDebugTextView, public PrefEditRow {
public:
    explicit SettingsItemPrefTextEditView(const KTUI::Rect& frame = {});

    void updateLayout() override;

protected:
    void show(const std::string& name, const std::string& value);
    /// Puts the text into the preference.
    virtual void store() = 0;

private:
    void buttonAction();

    const std::shared_ptr<KTUI::Label> m_label;
    const std::shared_ptr<KTUI::Button> m_saveButton;
};

class SettingsItemPrefStringView : public SettingsItemPrefTextEditView {
public:
    using SettingsItemPrefTextEditView::SettingsItemPrefTextEditView;

    void setPref(PrefStringName pref);

private:
    void store() override;

    PrefStringName m_pref{};
};

/// Stores the number that the text begins with, or 0.
class SettingsItemPrefIntView : public SettingsItemPrefTextEditView {
public:
    using SettingsItemPrefTextEditView::SettingsItemPrefTextEditView;

    void setPref(PrefIntegerName pref);

private:
    void store() override;

    PrefIntegerName m_pref{};
};

class SettingsItemPrefBoolView : public SettingsItemToggle, public PrefEditRow {
public:
    using SettingsItemToggle::SettingsItemToggle;

    void setPref(PrefBooleanName pref);

private:
    void buttonAction() override;

    PrefBooleanName m_pref{};
};
