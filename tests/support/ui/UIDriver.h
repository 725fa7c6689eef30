#pragma once

#include "KTUI/KTUI.h"
#include "tests/support/core/CoreFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace Testing {

/// Plays the user of an application that has no display, on the frozen clock of a CoreFixture. Touches go through real
/// hit testing and keys through the window. Nothing is painted unless a picture is asked for.
///
/// Views are named by View::name() or by the whole text that they show. A look-up that fails, a tap at something
/// hidden or covered, and every fault of KTUI::reportFault() fail the test; the first two print the screen as text.
/// Every action ends with settle().
class UIDriver {
public:
    static constexpr int kDefaultWaitMs = 120 * 1000;

    explicit UIDriver(KTUI::Application::Options options = {});
    /// Terminates the application, if it was launched and is still running.
    ~UIDriver();

    /// Starts afresh with empty windows.
    void restart(KTUI::Application::Options options);
    void usePhone(bool landscape = false) { restart({KTUI::Edition::Phone, landscape}); }
    KTUI::Application& application() { return *m_application; }
    /// The window that everything below works on: the main one, unless useExternalWindow() chose the other.
    KTUI::Window& window();
    void useExternalWindow(bool external) { m_external = external; }

    /// Makes a controller the window's root, or adds a view to the window; one without a size fills it.
    template <typename T>
    std::shared_ptr<T> show(std::shared_ptr<T> content) {
        present(content);
        return content;
    }

    /// A view that is not hidden; it may be scrolled out of sight. After a failure the outlet is empty, so calls
    /// through it do no harm.
    template <typename T = KTUI::View>
    KTUI::Outlet<T> find(const std::string& nameOrText) {
        return std::dynamic_pointer_cast<T>(locate(nameOrText, isA<T>));
    }
    /// The front-most view of a class that is seen, such as the KTUI::Alert that is up; null when there is none.
    template <typename T>
    std::shared_ptr<T> front() {
        return std::dynamic_pointer_cast<T>(frontMost(isA<T>));
    }
    /// Whether a view of that name or text is seen: on the screen and not behind something opaque.
    bool has(const std::string& nameOrText);
    /// Whether some text that is seen contains these words.
    bool shows(const std::string& words);
    std::string text(const std::string& name) { return find(name)->shownText(); }
    /// All texts that are seen, from back to front.
    std::vector<std::string> texts();
    /// Those of them that their labels cut short.
    std::vector<std::string> truncatedTexts();
    /// The screen as an indented list of views.
    std::string dump();

    /// Scrolls lists and forms until the view is in sight. Taps do it themselves.
    KTUI::ViewPtr reveal(const std::string& nameOrText);
    void tap(const std::string& nameOrText);
    void tap(const KTUI::ViewPtr& view);
    /// Points are the window's.
    void tapAt(KTUI::Point point, int taps = 1);
    /// The finger rests before it lifts, so nothing is flung.
    void drag(KTUI::Point from, KTUI::Point to);
    /// From the middle of the view.
    void drag(const std::string& nameOrText, KTUI::Point offset);
    /// A quick drag that lifts at speed.
    void swipe(const std::string& nameOrText, KTUI::Point offset);
    /// Two fingers about the middle of the view end up `factor` times as far apart.
    void pinch(const std::string& nameOrText, float factor);
    /// Positive points scroll down, or zoom out.
    void wheel(const std::string& nameOrText, float points);
    /// Types character by character into the field that has the keyboard; "\n" is the return key.
    void type(const std::string& text);
    /// Taps a field and types in place of what it holds.
    void fill(const std::string& nameOrText, const std::string& text);
    void press(KTUI::Key key, bool shift = false);
    /// Turns the main window between portrait and landscape.
    void rotate();

    /// Runs what is posted, lays out, and moves the clock until short animations and scrolling are over. It does not
    /// wait for other threads: for the answer to a request, use waitFor().
    void settle();
    /// Each runs the application until its condition holds, and fails after that much time on the test clock.
    bool waitUntil(const Condition& condition, int limitMs = kDefaultWaitMs);
    bool waitFor(const std::string& nameOrText, int limitMs = kDefaultWaitMs);
    bool waitUntilGone(const std::string& nameOrText, int limitMs = kDefaultWaitMs);

    /// Writes build/screenshots/NAME.png and returns its path.
    std::string screenshot(const std::string& name, float scale = 1);
    KTUI::Color pixel(KTUI::Point point);
    /// The commonest colour of each square of `side` points across the window, row by row from the top left: the
    /// grounds of what is shown, which texts, icons and thin lines over them do not change.
    std::vector<KTUI::Color> grounds(int side = 24);
    /// Runs `work` and returns the faults that it reported, which then do not fail the test.
    static std::vector<std::string> faultsOf(const std::function<void()>& work);

private:
    using ClassTest = bool (*)(const KTUI::View& view);
    template <typename T>
    static bool isA(const KTUI::View& view) {
        return dynamic_cast<const T*>(&view) != nullptr;
    }

    void stop();
    void present(const KTUI::ViewPtr& view);
    void present(const std::shared_ptr<KTUI::ViewController>& controller);
    KTUI::ViewPtr locate(const std::string& nameOrText, ClassTest test);
    KTUI::ViewPtr frontMost(ClassTest test);
    void searchTables(const std::string& nameOrText);
    std::optional<KTUI::Point> touchPoint(const KTUI::ViewPtr& view);
    void stroke(KTUI::Point from, KTUI::Point to, int restMs);

    std::unique_ptr<KTUI::Application> m_application;
    bool m_external = false;
    KTUI::Point m_lastTap;
    std::optional<int64_t> m_lastTapMs;
};

/// The largest difference in red, green or blue, from 0 to 1.
float difference(KTUI::Color first, KTUI::Color second);

/// A landscape tablet with empty windows, and the bundle's string tables at hand.
class UIFixture : public CoreFixture {
protected:
    UIFixture();

    UIDriver ui;
};

} // namespace Testing

namespace KTUI {

void PrintTo(const Point& point, std::ostream* stream);
void PrintTo(const Size& size, std::ostream* stream);
void PrintTo(const Rect& rect, std::ostream* stream);
void PrintTo(const Color& color, std::ostream* stream);

} // namespace KTUI
