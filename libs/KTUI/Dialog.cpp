#include "KTUI/Dialog.h"

#include "KTUI/Application.h"
#include "KTUI/Button.h"
#include "KTUI/ScrollView.h"
#include "KTUI/StackView.h"
#include "KTUI/Window.h"

namespace KTUI {

namespace {

constexpr double kFadeSeconds = 0.15;
constexpr float kCardRadius = 12;

void showOnlyTheLatest(const View& overlays) {
    bool covered = false;
    for (auto view = overlays.subviews().rbegin(); view != overlays.subviews().rend(); ++view) {
        if (auto* dialog = dynamic_cast<Dialog*>(view->get()); dialog && dialog->isVisible()) {
            dialog->setHidden(std::exchange(covered, true));
        }
    }
}

void addText(StackView& stack, const std::string& text, const Font& font, Color color) {
    if (text.empty()) {
        return;
    }
    const auto label = stack.add<Label>();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::Center);
}

} // namespace

Dialog::Dialog(std::string title, std::string message, std::vector<std::string> buttons, int cancelButton)
    : m_title(std::move(title)), m_message(std::move(message)), m_buttons(std::move(buttons)),
      m_cancelButton(cancelButton) {
    View::setBackgroundColor(Theme::kShade);
}

int Dialog::addButton(const std::string& title) {
    m_buttons.push_back(title);
    return static_cast<int>(m_buttons.size()) - 1;
}

int Dialog::defaultButton() const {
    const int count = static_cast<int>(m_buttons.size());
    const bool hasCancel = m_cancelButton >= 0 && m_cancelButton < count;
    if (m_defaultButton >= 0 && m_defaultButton < count) {
        return m_defaultButton;
    }
    if (count == 1) {
        return 0;
    }
    if (count == 2 && hasCancel) {
        return 1 - m_cancelButton;
    }
    return kNoButton;
}

bool Dialog::keyCommand(const KeyEvent& event) {
    const bool escapes = event.key == Key::Escape && !m_escapeChoosesNothing;
    const int cancel = m_cancelButton < static_cast<int>(m_buttons.size()) ? m_cancelButton : kNoButton;
    const int button = event.key == Key::Return ? defaultButton() : escapes ? cancel : kNoButton;
    if (!m_visible || button == kNoButton) {
        return false;
    }
    press(button);
    return true;
}

View* Dialog::hitTest(Point point) {
    // Answered, it still fades on the screen: the rest of a double tap on its button stays with it rather than
    // pressing whatever lies beneath, which the user cannot see yet.
    if (!m_visible && !s_lookingPastAnswered && superview() && !isHidden() && pointInside(point)) {
        return this;
    }
    return View::hitTest(point);
}

void Dialog::show(const Owner* owner) {
    if (m_visible || !Application::shared()) {
        return;
    }
    m_listener = OwnerLink(owner);
    m_visible = true;
    const std::shared_ptr<Window>& window = Application::shared()->mainWindow();
    // A touch takes the focus away, so a focused control, or an answer given by keys, says the keys brought it. A list
    // that the arrows marked keeps its mark for when the dialog has gone.
    const bool byKeys =
        window->focusedControl() || answeredByKeys(*window) || (window->keysInUse() && !window->keysAreHeld());
    m_focusReturn = focusReturnFrom(*window);
    Animation::without([this, &window] {
        window->addOverlay(shared<View>());
        buildCard();
        setNeedsLayout();
        layoutIfNeeded();
        setAlpha(0);
    });
    showOnlyTheLatest(*superview());
    if (const ViewPtr first = m_firstFocus.lock(); byKeys && first) {
        window->focusControl(first);
    }
    animate(kFadeSeconds, [this] { setAlpha(1); });
}

void Dialog::press(int button) {
    if (!m_visible) {
        return;
    }
    // Closing comes first: the callback may show another dialog, or this one again.
    const ViewPtr self = shared<View>();
    dismiss(button);
    if (m_listener.hold()) {
        onClick(button);
    }
}

void Dialog::dismiss(int button, bool animated) {
    if (!std::exchange(m_visible, false)) {
        return;
    }
    if (superview()) {
        showOnlyTheLatest(*superview());
    }
    // Read before the fade, in which a touch may take the focus.
    const Window* window = this->window();
    m_keysStayed = window && m_focusReturn.keysAreIn(*window, *this);
    if (animated) {
        animate(
            kFadeSeconds, [this] { setAlpha(0); }, [this, button] { leave(button); });
    } else {
        leave(button);
    }
}

void Dialog::leave(int button) {
    if (!m_visible) {
        if (Window* window = this->window()) {
            m_focusReturn.giveBack(*window, *this, m_keysStayed);
        }
        removeFromSuperview();
    }
    if (m_listener.hold()) {
        onDismiss(button);
    }
}

const Dialog* Dialog::answeredByKeys(const Window& window) {
    const auto* answered = dynamic_cast<const Dialog*>(window.topOverlay());
    return answered && !answered->m_visible && answered->m_keysStayed ? answered : nullptr;
}

FocusReturn Dialog::focusReturnFrom(Window& window) {
    // A question that the answer to another raised takes over where that one would have given the keys back.
    if (const Dialog* answered = answeredByKeys(window)) {
        return answered->m_focusReturn;
    }
    FocusReturn here;
    here.remember(window);
    return here;
}

Size Dialog::cardSize(float cardWidth) const {
    return {cardWidth, std::min(m_card->sizeThatFits({cardWidth, kUnlimited}).height, height() - Theme::kMargin)};
}

void Dialog::buildCard() {
    removeAllSubviews();
    const auto card = add<StackView>(Axis::Vertical, Theme::kMargin);
    m_card = card;
    card->setOwner(this);
    card->setBackgroundColor(Theme::kSurface);
    card->setCornerRadius(kCardRadius);
    card->setPadding({Theme::kMargin, Theme::kMargin, Theme::kMargin, Theme::kMargin});
    if (!m_title.empty() || !m_message.empty()) {
        card->addGrowing(makeTexts());
    }
    const bool sideBySide = putsButtonsSideBySide();
    const auto row = card->add<StackView>(sideBySide ? Axis::Horizontal : Axis::Vertical, Theme::kGrid);
    row->setHidden(m_buttons.empty());
    std::vector<ViewPtr> views(m_buttons.size());
    for (int button = 0; button < static_cast<int>(m_buttons.size()); ++button) {
        views[static_cast<size_t>(button)] = makeButton(button);
        if (sideBySide || button != m_cancelButton) {
            row->addGrowing(views[static_cast<size_t>(button)], sideBySide ? 1 : 0);
        }
    }
    if (!sideBySide && m_cancelButton >= 0 && m_cancelButton < static_cast<int>(m_buttons.size())) {
        row->addSubview(views[static_cast<size_t>(m_cancelButton)]);
    }
    // Among choices that Return would have to guess between, the keys start at the first of them.
    const int start = defaultButton();
    m_firstFocus = start != kNoButton        ? views[static_cast<size_t>(start)]
                   : row->subviews().empty() ? nullptr
                                             : row->subviews().front();
}

ViewPtr Dialog::makeTexts() const {
    const auto scroll = std::make_shared<ScrollView>();
    const auto texts = scroll->add<StackView>(Axis::Vertical, Theme::kGrid);
    addText(*texts, m_title, Theme::kTitleFont, Theme::kText);
    addText(*texts, m_message, Theme::kBodyFont, m_title.empty() ? Theme::kText : Theme::kSecondaryText);
    return scroll;
}

ViewPtr Dialog::makeButton(int button) {
    const bool isQuiet = button == m_cancelButton && m_buttons.size() > 1;
    const auto view = std::make_shared<Button>();
    view->setTitle(m_buttons[static_cast<size_t>(button)]);
    view->titleLabel()->setMinimumFontSize(Theme::kCaptionFont.size);
    if (button == m_stopButton) {
        view->setStopColors();
    } else {
        view->setFillColor(isQuiet ? Theme::kControl : Theme::kPrimary);
    }
    view->setCornerRadius(Theme::kCornerRadius);
    view->setContentInsets({0, Theme::kGrid, 0, Theme::kGrid});
    view->onAction([this, button] { press(button); });
    return view;
}

} // namespace KTUI
