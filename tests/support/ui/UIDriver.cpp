#include "tests/support/ui/UIDriver.h"

#include "KTCore/file/ArchiveManager.h"
#include "KTPlatform/Clock.h"
#include "tests/support/ui/ViewTree.h"

#include <algorithm>
#include <map>

namespace Testing {

using namespace KTUI;

namespace {

constexpr int kFinger = 1;
constexpr int kSecondFinger = 2;
constexpr int kFrameMs = 16;
constexpr int kStrokeSteps = 8;
/// Long enough for a finger to count as resting, and for two taps to count as separate.
constexpr int kPauseMs = 320;
constexpr float kSamePlace = 32;
constexpr float kPinchRadius = 40;
/// Longer animations, such as a scrolling label's, are scenery that no test waits for.
constexpr double kLongestTransitionSeconds = 1;
constexpr int kLongestSettleMs = 5000;

void failOnFault(const std::string& message) {
    ADD_FAILURE() << "Resource fault: " << message;
}

bool isScrolling(const View& view) {
    const auto* scroll = dynamic_cast<const ScrollView*>(&view);
    return (scroll && scroll->isMoving()) || std::any_of(view.subviews().begin(), view.subviews().end(),
                                                         [](const ViewPtr& inner) { return isScrolling(*inner); });
}

size_t characterLength(const std::string& text, size_t start) {
    constexpr unsigned kContinuationMask = 0xC0;
    constexpr unsigned kContinuationBits = 0x80;
    size_t end = start + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & kContinuationMask) == kContinuationBits) {
        ++end;
    }
    return end - start;
}

} // namespace

UIDriver::UIDriver(Application::Options options) {
    setFaultHandler(failOnFault);
    restart(std::move(options));
}

UIDriver::~UIDriver() {
    stop();
    setFaultHandler(nullptr);
}

void UIDriver::restart(Application::Options options) {
    stop();
    m_external = false;
    m_lastTapMs.reset();
    m_application = std::make_unique<Application>(std::move(options));
}

void UIDriver::stop() {
    if (m_application) {
        advance(0);
        m_application->terminate();
        m_application.reset();
        advance(0);
    }
}

Window& UIDriver::window() {
    const auto& external = m_application->externalWindow();
    EXPECT_TRUE(!m_external || external) << "There is no external window";
    return m_external && external ? *external : *m_application->mainWindow();
}

void UIDriver::present(const ViewPtr& view) {
    if (view->size().isEmpty()) {
        view->setFrame(window().bounds());
        view->setAutoresizingMask(FlexibleSize);
    }
    window().addSubview(view);
    settle();
}

void UIDriver::present(const std::shared_ptr<ViewController>& controller) {
    window().setRootViewController(controller);
    settle();
}

// Looking

ViewPtr UIDriver::locate(const std::string& nameOrText, ClassTest test) {
    const ViewTree tree(window());
    const ViewTree::Node* node = tree.best(nameOrText);
    if (!node || !test(*node->view)) {
        ADD_FAILURE() << (node ? "Of another class: \"" : "Nothing shows \"") << nameOrText << "\" on this screen:\n"
                      << tree.dump();
        return nullptr;
    }
    return node->view->shared<View>();
}

ViewPtr UIDriver::frontMost(ClassTest test) {
    const ViewTree tree(window());
    const auto found = std::find_if(tree.nodes().rbegin(), tree.nodes().rend(),
                                    [test](const ViewTree::Node& node) { return node.isSeen && test(*node.view); });
    return found != tree.nodes().rend() ? found->view->shared<View>() : nullptr;
}

bool UIDriver::has(const std::string& nameOrText) {
    const ViewTree tree(window());
    const ViewTree::Node* node = tree.best(nameOrText);
    return node && node->isSeen;
}

bool UIDriver::shows(const std::string& words) {
    const std::vector<std::string> all = texts();
    return std::any_of(all.begin(), all.end(),
                       [&](const std::string& text) { return text.find(words) != std::string::npos; });
}

std::vector<std::string> UIDriver::texts() {
    const ViewTree tree(window());
    std::vector<std::string> all;
    for (const ViewTree::Node& node : tree.nodes()) {
        // A button's title is told by its label.
        if (node.isSeen && !isA<Button>(*node.view) && !node.view->shownText().empty()) {
            all.push_back(node.view->shownText());
        }
    }
    return all;
}

std::vector<std::string> UIDriver::truncatedTexts() {
    const ViewTree tree(window());
    std::vector<std::string> cut;
    for (const ViewTree::Node& node : tree.nodes()) {
        // A label with subviews is a marquee, which moves them to show all of its text.
        const auto* label = dynamic_cast<const Label*>(node.view);
        if (label && node.isSeen && label->subviews().empty() && label->isTruncated()) {
            cut.push_back(label->text());
        }
    }
    return cut;
}

std::string UIDriver::dump() {
    return ViewTree(window()).dump();
}

void UIDriver::searchTables(const std::string& nameOrText) {
    const auto isFound = [&] { return ViewTree(window()).best(nameOrText) != nullptr; };
    const ViewTree tree(window());
    for (const ViewTree::Node& node : tree.nodes()) {
        auto* table = dynamic_cast<TableView*>(node.view);
        if (!table || !node.isSeen || isFound()) {
            continue;
        }
        const Point start = table->contentOffset();
        for (float top = 0; top < table->contentSize().height && !isFound(); top += table->height()) {
            table->setContentOffset(table->clampedOffset({0, top}));
        }
        if (!isFound()) {
            table->setContentOffset(start);
        }
    }
}

ViewPtr UIDriver::reveal(const std::string& nameOrText) {
    settle();
    searchTables(nameOrText);
    const ViewPtr view = locate(nameOrText, isA<View>);
    for (View* ancestor = view ? view->superview() : nullptr; ancestor; ancestor = ancestor->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(ancestor);
        if (scroll && scroll->isScrollEnabled() && !scroll->isPagingEnabled()) {
            scroll->scrollRectToVisible(view->convertTo(view->bounds(), scroll));
        }
    }
    return view;
}

// Acting

std::optional<Point> UIDriver::touchPoint(const ViewPtr& view) {
    const ViewTree tree(window());
    const std::string obstacle = view ? tree.obstacle(*view) : std::string();
    if (!obstacle.empty()) {
        ADD_FAILURE() << "Cannot touch " << ViewTree::describe(*view) << ": " << obstacle << '\n' << tree.dump();
    }
    return view && obstacle.empty() ? std::optional(tree.nodeOf(view.get())->extent.center()) : std::nullopt;
}

void UIDriver::tap(const std::string& nameOrText) {
    if (const ViewPtr view = reveal(nameOrText)) {
        tap(view);
    }
}

void UIDriver::tap(const ViewPtr& view) {
    EXPECT_TRUE(view) << "Cannot tap a view that is absent";
    settle();
    if (const std::optional<Point> point = touchPoint(view)) {
        tapAt(*point);
    }
}

void UIDriver::tapAt(Point point, int taps) {
    if (m_lastTapMs && (point - m_lastTap).length() < kSamePlace) {
        advance(static_cast<int>(std::max<int64_t>(0, *m_lastTapMs + kPauseMs - KTPlatform::Clock::monotonicMs())));
    }
    for (int tap = 0; tap < taps; ++tap) {
        window().sendTouch(kFinger, TouchPhase::Began, point);
        advance(0);
        window().sendTouch(kFinger, TouchPhase::Ended, point);
    }
    m_lastTap = point;
    m_lastTapMs = KTPlatform::Clock::monotonicMs();
    settle();
}

void UIDriver::stroke(Point from, Point to, int restMs) {
    window().sendTouch(kFinger, TouchPhase::Began, from);
    for (int step = 1; step <= kStrokeSteps; ++step) {
        advance(kFrameMs);
        window().sendTouch(kFinger, TouchPhase::Moved, from + (to - from) * (static_cast<float>(step) / kStrokeSteps));
    }
    advance(restMs);
    window().sendTouch(kFinger, TouchPhase::Ended, to);
    settle();
}

void UIDriver::drag(Point from, Point to) {
    stroke(from, to, kPauseMs);
}

void UIDriver::drag(const std::string& nameOrText, Point offset) {
    if (const std::optional<Point> from = touchPoint(reveal(nameOrText))) {
        drag(*from, *from + offset);
    }
}

void UIDriver::swipe(const std::string& nameOrText, Point offset) {
    if (const std::optional<Point> from = touchPoint(reveal(nameOrText))) {
        stroke(*from, *from + offset, 0);
    }
}

void UIDriver::pinch(const std::string& nameOrText, float factor) {
    const std::optional<Point> middle = touchPoint(reveal(nameOrText));
    if (!middle) {
        return;
    }
    const auto sendBoth = [&](TouchPhase phase, float spread) {
        const Point reach(kPinchRadius * spread, 0);
        window().sendTouch(kFinger, phase, *middle - reach);
        window().sendTouch(kSecondFinger, phase, *middle + reach);
        advance(kFrameMs);
    };
    sendBoth(TouchPhase::Began, 1);
    for (int step = 1; step <= kStrokeSteps; ++step) {
        sendBoth(TouchPhase::Moved, 1 + (factor - 1) * static_cast<float>(step) / kStrokeSteps);
    }
    sendBoth(TouchPhase::Ended, factor);
    settle();
}

void UIDriver::wheel(const std::string& nameOrText, float points) {
    if (const std::optional<Point> point = touchPoint(reveal(nameOrText))) {
        window().sendWheel(*point, {0, points});
        advance(kPauseMs);
        settle();
    }
}

void UIDriver::type(const std::string& text) {
    if (!window().focusedInput()) {
        ADD_FAILURE() << "No field has the keyboard on this screen:\n" << dump();
        return;
    }
    for (size_t start = 0; start < text.size(); start += characterLength(text, start)) {
        const std::string character = text.substr(start, characterLength(text, start));
        window().sendKey(character == "\n" ? KeyEvent{Key::Return} : KeyEvent{Key::None, character});
        advance(0);
    }
    settle();
}

void UIDriver::fill(const std::string& nameOrText, const std::string& text) {
    tap(nameOrText);
    window().sendKey({Key::SelectAll});
    window().sendKey({Key::Backspace});
    type(text);
}

void UIDriver::press(Key key, bool shift) {
    window().sendKey({key, {}, shift});
    settle();
}

void UIDriver::rotate() {
    const bool landscape = isLandscape(Application::orientation());
    m_application->mainWindow()->rotateTo(landscape ? Orientation::Portrait : Orientation::LandscapeRight);
    settle();
}

// Waiting

void UIDriver::settle() {
    for (int waitedMs = 0; waitedMs < kLongestSettleMs; waitedMs += kFrameMs) {
        advance(0);
        m_application->mainWindow()->layoutIfNeeded();
        send(m_application->externalWindow(), &View::layoutIfNeeded);
        advance(0);
        if (!Animation::isRunning(kLongestTransitionSeconds) && !isScrolling(window())) {
            return;
        }
        advance(kFrameMs);
    }
}

bool UIDriver::waitUntil(const Condition& condition, int limitMs) {
    // The timer also gives an idle clock something to skip to.
    Timer deadline;
    deadline.once(std::chrono::duration<double>(std::chrono::milliseconds(limitMs)).count(), [] {});
    bool met = false;
    runUntil(
        [&] {
            window().layoutIfNeeded();
            met = condition();
            return met || !deadline.isRunning();
        },
        limitMs);
    EXPECT_TRUE(met) << "Waited in vain on this screen:\n" << dump();
    settle();
    return met;
}

bool UIDriver::waitFor(const std::string& nameOrText, int limitMs) {
    SCOPED_TRACE("Waiting for \"" + nameOrText + '"');
    return waitUntil([&] { return has(nameOrText); }, limitMs);
}

bool UIDriver::waitUntilGone(const std::string& nameOrText, int limitMs) {
    SCOPED_TRACE("Waiting for \"" + nameOrText + "\" to go");
    return waitUntil([&] { return !has(nameOrText); }, limitMs);
}

// Pictures

std::string UIDriver::screenshot(const std::string& name, float scale) {
    const std::filesystem::path path = std::filesystem::path(VELM_SCREENSHOT_DIR) / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    window().layoutIfNeeded();
    Canvas canvas(window().size(), scale);
    window().paint(canvas, window().bounds());
    EXPECT_TRUE(canvas.image().savePng(path)) << path;
    return path;
}

Color UIDriver::pixel(Point point) {
    const Rect area(point, {1, 1});
    window().layoutIfNeeded();
    Canvas canvas(area.size());
    canvas.concat(Transform::translation(point * -1));
    window().paint(canvas, area);
    return canvas.bitmap().colorAt(0, 0);
}

std::vector<Color> UIDriver::grounds(int side) {
    window().layoutIfNeeded();
    Canvas canvas(window().size());
    window().paint(canvas, window().bounds());
    const Bitmap bitmap = canvas.bitmap();
    std::vector<Color> grounds;
    for (int top = 0; top + side <= bitmap.height; top += side) {
        for (int left = 0; left + side <= bitmap.width; left += side) {
            std::map<uint32_t, int> counts;
            for (int y = top; y < top + side; ++y) {
                for (int x = left; x < left + side; ++x) {
                    const uint8_t* bytes =
                        &bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * Bitmap::kBytesPerPixel];
                    ++counts[uint32_t{bytes[0]} << 24U | uint32_t{bytes[1]} << 16U | uint32_t{bytes[2]} << 8U |
                             bytes[3]];
                }
            }
            const auto commonest = std::ranges::max_element(
                counts, [](const auto& first, const auto& second) { return first.second < second.second; });
            // The window is opaque, so the bytes need no unpremultiplying.
            grounds.push_back(Color::rgb(commonest->first >> 8U));
        }
    }
    return grounds;
}

std::vector<std::string> UIDriver::faultsOf(const std::function<void()>& work) {
    std::vector<std::string> faults;
    setFaultHandler([&](const std::string& message) { faults.push_back(message); });
    work();
    setFaultHandler(failOnFault);
    return faults;
}

float difference(KTUI::Color first, KTUI::Color second) {
    return std::max(
        {std::abs(first.red - second.red), std::abs(first.green - second.green), std::abs(first.blue - second.blue)});
}

UIFixture::UIFixture() {
    KTCore::ArchiveManager::loadDirectory(KTCore::StorageRoot::Bundle, "");
}

} // namespace Testing

namespace KTUI {

void PrintTo(const Point& point, std::ostream* stream) {
    *stream << '(' << point.x << ", " << point.y << ')';
}

void PrintTo(const Size& size, std::ostream* stream) {
    *stream << size.width << " x " << size.height;
}

void PrintTo(const Rect& rect, std::ostream* stream) {
    *stream << '(' << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height << ')';
}

void PrintTo(const Color& color, std::ostream* stream) {
    *stream << "rgba(" << color.red << ", " << color.green << ", " << color.blue << ", " << color.alpha << ')';
}

} // namespace KTUI
