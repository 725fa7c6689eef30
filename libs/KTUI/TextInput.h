#pragma once

#include "KTUI/Font.h"
#include "KTUI/Image.h"
#include "KTUI/Theme.h"
#include "KTUI/View.h"

namespace KTUI {

class TextEditor;

/// Hints for the system's on-screen keyboard; they restrict nothing.
enum class KeyboardType { Default, Numbers, Phone, Email, Url };
enum class ReturnKey { Default = 0, Go = 1, Next = 4, Search = 6, Send = 7, Done = 9 };

/// What TextField and TextView share: editable UTF-8 text with a caret, a selection and the clipboard. A tap or
/// becomeFirstResponder() gives it the keyboard, and Tab passes that on.
class TextInput : public View {
public:
    ~TextInput() override;

    /// How often the fields have laid out their text, which costs as much as the text is long. For tests.
    static int layoutsMade();
    /// Whether the system shows its keyboard on the screen, as a touch screen may while a field has the keys; false
    /// where the keys are the machine's own.
    static bool isScreenKeyboardShown();

    /// An unset veto allows.
    Callback<bool()> shouldBeginEditing;
    Callback<void()> onBeginEditing;
    Callback<void()> onEndEditing;
    /// Asked before each edit by the user, with what is typed or pasted (empty for a deletion) and the text that
    /// would result.
    Callback<bool(const std::string& replacement, const std::string& newText)> shouldChangeText;
    /// After each edit by the user; never for setText().
    Callback<void()> onChange;

    std::string text() const;
    void setText(const std::string& text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color);
    void setPlaceholderColor(Color color);
    void setTextAlignment(TextAlignment alignment);
    /// The room between the edges and the text.
    void setPadding(const Insets& padding);
    void setBackgroundImage(const Image& image);
    /// Rings the view that holds the field while it has the keyboard, in place of the field's own edges: for a field
    /// that fills only part of a box drawn around it and its buttons.
    void setRingsSuperview(bool rings);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    /// Shows bullets, and keeps the text from the clipboard and the input method.
    bool isSecure() const { return m_secure; }
    void setSecure(bool secure);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKey returnKey() const { return m_returnKey; }
    void setReturnKey(ReturnKey key) { m_returnKey = key; }
    bool isMultiline() const { return m_multiline; }
    /// Escape lets go of the keyboard. In a field that a form gives the keyboard as it opens, it then goes on to the
    /// screen, as it would with no field, so that one Escape leaves the form.
    bool escapeGoesOn() const { return m_escapeGoesOn; }
    void setEscapeGoesOn(bool goesOn) { m_escapeGoesOn = goesOn; }

    /// May be called before the view is in a window.
    bool becomeFirstResponder() override;
    void resignFirstResponder() override;

    /// For the window: a key, and text that an input method is still composing.
    void keyPressed(const KeyEvent& event);
    void setComposedText(const std::string& text);
    Rect caretRect() const;

    void touchesBegan(const TouchEvent& event) override;
    void touchesMoved(const TouchEvent& event) override;
    void touchesEnded(const TouchEvent& event) override;
    bool keepsTouches() const override { return isFirstResponder(); }
    bool scrollByWheel(Point delta) override;
    void layoutSubviews() override;
    Size sizeThatFits(Size limit) const override;
    void draw(Canvas& canvas, const Rect& bounds) override;
    std::string shownText() const override;

protected:
    TextInput(const Rect& frame, bool multiline);

    virtual void returnPressed() = 0;
    virtual void drawPlaceholder(Canvas& canvas, const Rect& rect);
    /// Replaces the selection as an edit by the user.
    void insert(const std::string& text);

private:
    TextEditor& editor() const;
    Point textOrigin() const;
    void erase(bool forwards);
    void useClipboard(Key key);
    /// Scrolls the caret into sight, lazily.
    void revealCaret();
    /// The scroll, with the caret brought into sight if an edit or a move has asked for that.
    Point scroll() const;
    Point caretInSight() const;
    /// Keeps the text filling the room.
    Point limited(Point offset) const;
    void scrollTo(Point offset);
    void showRing(bool shown);

    std::unique_ptr<TextEditor> m_editor;
    std::string m_placeholder;
    Font m_font = Theme::kBodyFont;
    Color m_textColor = Theme::kText;
    Color m_placeholderColor = Theme::kSecondaryText;
    TextAlignment m_alignment = TextAlignment::Left;
    Insets m_padding;
    Image m_backgroundImage;
    /// Brought up to date by scroll(), which the const readers of the caret and the text's place may be first to ask.
    mutable Point m_scroll;
    mutable bool m_revealsCaret = false;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKey m_returnKey = ReturnKey::Default;
    bool m_multiline;
    bool m_enabled = true;
    bool m_escapeGoesOn = false;
    bool m_secure = false;
    bool m_ringsSuperview = false;
};

} // namespace KTUI
