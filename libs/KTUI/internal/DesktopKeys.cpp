#include "KTUI/internal/DesktopKeys.h"

#include "KTUI/TextInput.h"

#include <QKeyEvent>

#include <map>

namespace KTUI {

namespace {

Qt::InputMethodHints hintsFor(const TextInput& input) {
    static const std::map<KeyboardType, Qt::InputMethodHint> byType{
        {KeyboardType::Default, Qt::ImhNone},
        {KeyboardType::Numbers, Qt::ImhPreferNumbers},
        {KeyboardType::Phone, Qt::ImhDialableCharactersOnly},
        {KeyboardType::Email, Qt::ImhEmailCharactersOnly},
        {KeyboardType::Url, Qt::ImhUrlCharactersOnly}};
    Qt::InputMethodHints hints = byType.at(input.keyboardType());
    if (input.isSecure()) {
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    }
    return hints.setFlag(Qt::ImhMultiLine, input.isMultiline());
}

Qt::EnterKeyType enterKeyFor(ReturnKey key) {
    static const std::map<ReturnKey, Qt::EnterKeyType> types{
        {ReturnKey::Default, Qt::EnterKeyDefault}, {ReturnKey::Go, Qt::EnterKeyGo},
        {ReturnKey::Next, Qt::EnterKeyNext},       {ReturnKey::Search, Qt::EnterKeySearch},
        {ReturnKey::Send, Qt::EnterKeySend},       {ReturnKey::Done, Qt::EnterKeyDone}};
    return types.at(key);
}

} // namespace

std::optional<KeyEvent> translateKey(const QKeyEvent& event) {
    static const std::map<QKeySequence::StandardKey, Key> shortcuts{{QKeySequence::SelectAll, Key::SelectAll},
                                                                    {QKeySequence::Copy, Key::Copy},
                                                                    {QKeySequence::Cut, Key::Cut},
                                                                    {QKeySequence::Paste, Key::Paste}};
    static const std::map<int, Key> keys{
        {Qt::Key_Return, Key::Return}, {Qt::Key_Enter, Key::Return}, {Qt::Key_Escape, Key::Escape},
        {Qt::Key_Tab, Key::Tab},       {Qt::Key_Backtab, Key::Tab},  {Qt::Key_Backspace, Key::Backspace},
        {Qt::Key_Delete, Key::Delete}, {Qt::Key_Left, Key::Left},    {Qt::Key_Right, Key::Right},
        {Qt::Key_Up, Key::Up},         {Qt::Key_Down, Key::Down},    {Qt::Key_Home, Key::Home},
        {Qt::Key_End, Key::End}};
    for (const auto& [shortcut, key] : shortcuts) {
        if (event.matches(shortcut)) {
            return KeyEvent{key};
        }
    }
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    if (keys.contains(event.key())) {
        return KeyEvent{keys.at(event.key()), {}, shift, control};
    }
    if (control) {
        // With Ctrl the text is a control character or nothing: the command is named by its key.
        static const std::map<int, std::string> signs{
            {Qt::Key_Plus, "+"}, {Qt::Key_Equal, "="}, {Qt::Key_Minus, "-"}, {Qt::Key_Underscore, "-"}};
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
            return KeyEvent{Key::None, std::string(1, static_cast<char>('a' + (event.key() - Qt::Key_A))), shift, true};
        }
        if (signs.contains(event.key())) {
            return KeyEvent{Key::None, signs.at(event.key()), shift, true};
        }
        return std::nullopt;
    }
    const QString text = event.text();
    if (text.isEmpty() || text.front().category() == QChar::Other_Control) {
        return std::nullopt;
    }
    return KeyEvent{Key::None, text.toStdString()};
}

QVariant answerInputMethod(const TextInput* input, Qt::InputMethodQuery query) {
    if (query == Qt::ImEnabled) {
        return input != nullptr;
    }
    if (input && query == Qt::ImHints) {
        return hintsFor(*input).toInt();
    }
    if (input && query == Qt::ImEnterKeyType) {
        return static_cast<int>(enterKeyFor(input->returnKey()));
    }
    return {};
}

} // namespace KTUI
