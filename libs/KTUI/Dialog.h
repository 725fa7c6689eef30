#pragma once

#include "KTUI/FocusReturn.h"
#include "KTUI/View.h"

namespace KTUI {

/// What Alert and ActionSheet share: a question over the main window, with buttons numbered from 0 in the order
/// given. Showing never blocks, and the dialog keeps itself alive until it has gone. When several are up, the latest
/// is the one seen. Escape presses the cancel button, unless it is a choice that does something, and Return the default
/// one. Opened by keys, it shows the focus on its default button, or else its first, which Return then presses. A
/// dialog answered by keys gives them back, once it has gone, to the control that had them when it came.
class Dialog : public View {
public:
    static constexpr int kNoButton = -1;

    /// At once when the user presses a button.
    Callback<void(int button)> onClick;
    /// When the dialog has left the screen, after a press or dismiss().
    Callback<void(int button)> onDismiss;

    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    const std::vector<std::string>& buttons() const { return m_buttons; }
    /// Before showing. Returns the number of the button.
    int addButton(const std::string& title);
    /// The button that looks less inviting than the others.
    int cancelButton() const { return m_cancelButton; }
    void setCancelButton(int button) { m_cancelButton = button; }
    /// Before showing. The button that stops what is under way is red rather than the accent.
    void setStopButton(int button) { m_stopButton = button; }
    int stopButton() const { return m_stopButton; }
    /// For a question whose cancel button is one of two things to do, rather than leaving things as they are.
    void setEscapeChoosesNothing() { m_escapeChoosesNothing = true; }
    /// Before showing. The button that Return presses among several things to do, where it would otherwise guess.
    void setDefaultButton(int button) { m_defaultButton = button; }
    /// The button set as the default; else the one button that is not the cancel button, or the cancel button when it
    /// is the only one; else none, for then Return would have to guess between choices.
    int defaultButton() const;

    bool keyCommand(const KeyEvent& event) override;
    /// An answered dialog keeps the pointer while it fades, but not the keys.
    View* hitTest(Point point) override;
    /// While one lives, hit tests see through answered dialogs, as the keys do. Main thread only.
    class LookingPastAnswered {
    public:
        LookingPastAnswered() { ++s_lookingPastAnswered; }
        ~LookingPastAnswered() { --s_lookingPastAnswered; }
        LookingPastAnswered(const LookingPastAnswered&) = delete;
        LookingPastAnswered& operator=(const LookingPastAnswered&) = delete;
    };

    /// With an owner, the callbacks are skipped once it has gone. Without an application nothing is shown.
    void show(const Owner* owner = nullptr);
    bool isVisible() const { return m_visible; }
    /// Closes the dialog as if by that button, without onClick.
    void dismiss(int button, bool animated = true);

protected:
    Dialog(std::string title, std::string message, std::vector<std::string> buttons, int cancelButton);

    void press(int button);
    /// The card with texts and buttons, which exists once the dialog is shown.
    const ViewPtr& card() const { return m_card; }
    /// The size of the card at a width, limited to what the window has room for.
    Size cardSize(float width) const;
    virtual bool putsButtonsSideBySide() const { return false; }

private:
    void buildCard();
    ViewPtr makeTexts() const;
    ViewPtr makeButton(int button);
    void leave(int button);
    /// The dialog fading away that was answered while the keys stayed with it or with its opener, else null.
    static const Dialog* answeredByKeys(const Window& window);
    /// Where the keys go back to: where those of an answered dialog that had them go, when this one follows it.
    FocusReturn focusReturnFrom(Window& window);

    static inline int s_lookingPastAnswered = 0;

    std::string m_title;
    std::string m_message;
    std::vector<std::string> m_buttons;
    int m_cancelButton;
    int m_stopButton = kNoButton;
    int m_defaultButton = kNoButton;
    ViewPtr m_card;
    /// The button that the ring starts on when the keys opened the dialog: the default one, else the first.
    std::weak_ptr<View> m_firstFocus;
    OwnerLink m_listener;
    FocusReturn m_focusReturn;
    /// Whether the keys were still with the dialog, or with the control that had them before, when it was answered.
    bool m_keysStayed = false;
    bool m_visible = false;
    bool m_escapeChoosesNothing = false;
};

} // namespace KTUI
