#include "KTUI/TextInput.h"

#include "KTUI/ScrollView.h"
#include "KTUI/Window.h"
#include "KTUI/internal/Alignment.h"
#include "KTUI/internal/QtBridge.h"
#include "KTUI/internal/TextEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>

namespace KTUI {

namespace {

constexpr float kDisabledAlpha = 0.5F;

} // namespace

TextInput::TextInput(const Rect& frame, bool multiline)
    : View(frame), m_editor(std::make_unique<TextEditor>()), m_multiline(multiline) {}

TextInput::~TextInput() = default;

int TextInput::layoutsMade() {
    return TextEditor::layoutsMade();
}

bool TextInput::isScreenKeyboardShown() {
    const QInputMethod* method = QGuiApplication::inputMethod();
    return method != nullptr && method->isVisible();
}

TextEditor& TextInput::editor() const {
    const float wrapWidth = m_multiline ? std::max(1.0F, bounds().inset(m_padding).width) : kUnlimited;
    m_editor->setFormat({m_font, wrapWidth, m_alignment, m_secure});
    return *m_editor;
}

std::string TextInput::text() const {
    return m_editor->text().toStdString();
}

std::string TextInput::shownText() const {
    return m_editor->isEmpty() ? m_placeholder : editor().shownText().toStdString();
}

void TextInput::setText(const std::string& text) {
    if (text != this->text()) {
        m_editor->setText(toQt(text));
        revealCaret();
    }
}

void TextInput::setPlaceholder(const std::string& placeholder) {
    m_placeholder = placeholder;
    setNeedsDisplay();
}

void TextInput::setFont(const Font& font) {
    m_font = font;
    setNeedsDisplay();
}

void TextInput::setTextColor(Color color) {
    m_textColor = color;
    setNeedsDisplay();
}

void TextInput::setPlaceholderColor(Color color) {
    m_placeholderColor = color;
    setNeedsDisplay();
}

void TextInput::setTextAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextInput::setPadding(const Insets& padding) {
    m_padding = padding;
    setNeedsDisplay();
}

void TextInput::setBackgroundImage(const Image& image) {
    m_backgroundImage = image;
    setNeedsDisplay();
}

void TextInput::setRingsSuperview(bool rings) {
    if (rings == m_ringsSuperview) {
        return;
    }
    const bool focused = isFirstResponder();
    showRing(false);
    m_ringsSuperview = rings;
    showRing(focused);
    setNeedsDisplay();
}

void TextInput::showRing(bool shown) {
    if (View* holder = superview(); holder && m_ringsSuperview) {
        holder->setBorder(shown ? Theme::kAccent : Color::clear(), shown ? Theme::kFocusRingWidth : 0);
    }
}

void TextInput::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled) {
        resignFirstResponder();
    }
    setNeedsDisplay();
}

void TextInput::setSecure(bool secure) {
    m_secure = secure;
    setNeedsDisplay();
}

bool TextInput::becomeFirstResponder() {
    if (isFirstResponder()) {
        return true;
    }
    if (!m_enabled || isBlank() || (shouldBeginEditing && !notify(shouldBeginEditing))) {
        return false;
    }
    dismissKeyboard();
    setFirstResponder(this);
    showRing(true);
    revealCaret();
    if (ScrollView* form = enclosing<ScrollView>(); form && window() && !form->isPagingEnabled()) {
        form->scrollRectToVisible(convertTo(bounds(), form), true);
    }
    notify(onBeginEditing);
    return true;
}

void TextInput::resignFirstResponder() {
    if (!isFirstResponder()) {
        return;
    }
    if (m_multiline) {
        // Keys not yet drawn have moved the caret: the view keeps the scroll that brings it into sight.
        scroll();
    }
    setFirstResponder(nullptr);
    showRing(false);
    m_editor->setComposedText({});
    m_editor->collapseSelection(true);
    revealCaret();
    notify(onEndEditing);
}

void TextInput::keyPressed(const KeyEvent& event) {
    switch (event.key) {
    case Key::None:
        if (!event.text.empty()) {
            insert(event.text);
        }
        break;
    case Key::Return:
        returnPressed();
        break;
    case Key::Escape:
        resignFirstResponder();
        break;
    case Key::Tab:
        send(window(), &Window::moveFocus, event.shift);
        break;
    case Key::Backspace:
    case Key::Delete:
        erase(event.key == Key::Delete);
        break;
    case Key::SelectAll:
        editor().selectAll();
        break;
    case Key::Copy:
    case Key::Cut:
    case Key::Paste:
        useClipboard(event.key);
        break;
    default:
        editor().moveCaret(event.key, event.shift);
        break;
    }
    revealCaret();
}

void TextInput::insert(const std::string& text) {
    QString replacement = toQt(text).remove(QChar::CarriageReturn).remove(QChar::Null);
    if (!m_multiline) {
        replacement.replace(QChar::LineFeed, QChar::Space);
    }
    if (replacement.isEmpty() && !m_editor->hasSelection()) {
        return;
    }
    const std::string newText = m_editor->textWithSelectionReplaced(replacement).toStdString();
    if (shouldChangeText && !notify(shouldChangeText, replacement.toStdString(), newText)) {
        return;
    }
    m_editor->replaceSelection(replacement);
    notify(onChange);
}

void TextInput::erase(bool forwards) {
    const bool hadSelection = m_editor->hasSelection();
    if (!hadSelection) {
        editor().moveCaret(forwards ? Key::Right : Key::Left, true);
    }
    insert({});
    if (!hadSelection) {
        // After a veto the caret goes back to where it was.
        m_editor->collapseSelection(!forwards);
    }
}

void TextInput::useClipboard(Key key) {
    startQt();
    if (key == Key::Paste) {
        if (const QString pasted = QGuiApplication::clipboard()->text(); !pasted.isEmpty()) {
            insert(pasted.toStdString());
        }
    } else if (m_editor->hasSelection() && !m_secure) {
        QGuiApplication::clipboard()->setText(m_editor->selectedText());
        if (key == Key::Cut) {
            insert({});
        }
    }
}

void TextInput::setComposedText(const std::string& text) {
    m_editor->setComposedText(toQt(text));
    revealCaret();
}

Point TextInput::textOrigin() const {
    const Rect room = bounds().inset(m_padding);
    if (m_multiline) {
        return room.origin() - scroll();
    }
    const Size text = editor().size();
    const float share = text.width < room.width ? shareBefore(m_alignment) : 0;
    return aligned(text, room, {share, shareBefore(VerticalAlignment::Center)}).origin() - scroll();
}

Rect TextInput::caretRect() const {
    return editor().caretRect().moved(textOrigin());
}

void TextInput::revealCaret() {
    // Finding the caret lays the whole text out, so a burst of keys, or of keys and frames of the window, does that
    // once: when the scroll is next read, at the latest to draw.
    m_revealsCaret = true;
    setNeedsDisplay();
}

Point TextInput::scroll() const {
    if (std::exchange(m_revealsCaret, false)) {
        m_scroll = limited(caretInSight());
    }
    return m_scroll;
}

Point TextInput::caretInSight() const {
    if (!isFirstResponder()) {
        return m_multiline ? m_scroll : Point();
    }
    const Rect room = bounds().inset(m_padding);
    const Rect caret = editor().caretRect();
    return {std::min(caret.x, std::max(m_scroll.x, caret.right() - room.width)),
            std::min(caret.y, std::max(m_scroll.y, caret.bottom() - room.height))};
}

Point TextInput::limited(Point offset) const {
    const Rect room = bounds().inset(m_padding);
    const Size text = offset == Point() ? Size() : editor().size();
    return m_multiline ? Point(0, std::max(0.0F, std::min(offset.y, text.height - room.height)))
                       : Point(std::max(0.0F, std::min(offset.x, text.width - room.width)), 0);
}

void TextInput::scrollTo(Point offset) {
    m_revealsCaret = false;
    m_scroll = limited(offset);
    setNeedsDisplay();
}

void TextInput::touchesBegan(const TouchEvent& event) {
    if (isFirstResponder()) {
        editor().placeCaret(event.first().locationIn(*this) - textOrigin(), false);
        revealCaret();
    }
}

void TextInput::touchesMoved(const TouchEvent& event) {
    const Touch& touch = event.first();
    if (m_multiline && editor().size().height > bounds().inset(m_padding).height) {
        scrollTo(scroll() + touch.previousLocation - touch.location);
    } else if (isFirstResponder()) {
        editor().placeCaret(touch.locationIn(*this) - textOrigin(), true);
        revealCaret();
    }
}

void TextInput::touchesEnded(const TouchEvent& event) {
    const Touch& touch = event.first();
    if (touch.tapCount > 0 && !isFirstResponder()) {
        editor().moveToEnd();
        becomeFirstResponder();
    } else if (touch.tapCount > 1) {
        editor().selectAll();
        setNeedsDisplay();
    }
}

bool TextInput::scrollByWheel(Point delta) {
    const Point old = scroll();
    if (m_multiline) {
        scrollTo(old + delta);
    }
    return m_scroll != old;
}

void TextInput::layoutSubviews() {
    revealCaret();
}

Size TextInput::sizeThatFits(Size) const {
    return {width(), std::max(Theme::kTouchTarget, m_font.lineHeight() + m_padding.top + m_padding.bottom)};
}

void TextInput::draw(Canvas& canvas, const Rect& bounds) {
    canvas.drawImage(m_backgroundImage, bounds);
    if (isFirstResponder() && !m_ringsSuperview) {
        canvas.strokeRect(bounds, Theme::kAccent, Theme::kFocusRingWidth, cornerRadius());
    }
    const Rect room = bounds.inset(m_padding);
    canvas.clip(m_multiline ? room : Rect(room.x, bounds.y, room.width, bounds.height));
    if (!m_enabled) {
        canvas.multiplyAlpha(kDisabledAlpha);
    }
    if (m_editor->isEmpty()) {
        drawPlaceholder(canvas, m_multiline ? room : Rect::around(room.center(), {room.width, m_font.lineHeight()}));
    }
    editor().draw(canvas, textOrigin(), m_textColor, isFirstResponder());
}

void TextInput::drawPlaceholder(Canvas& canvas, const Rect& rect) {
    canvas.drawText(m_placeholder, rect, {m_font, m_placeholderColor, m_alignment, LineBreak::TruncateTail});
}

} // namespace KTUI
