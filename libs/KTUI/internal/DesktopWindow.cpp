#include "KTUI/internal/DesktopWindow.h"

#include "KTPlatform/Device.h"
#include "KTUI/Canvas.h"
#include "KTUI/TextInput.h"
#include "KTUI/internal/Animator.h"
#include "KTUI/internal/DesktopKeys.h"
#include "KTUI/internal/QtBridge.h"
#include "KTUI/internal/WindowArrangement.h"
#include "KTUI/internal/WindowPlace.h"

#include <QBackingStore>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QTouchEvent>
#include <QWindow>

#include <optional>

namespace KTUI {

namespace {

constexpr int kFrameMs = 16;
/// How long the pointer rests on a control before its tooltip shows.
constexpr int kToolTipDelayMs = 600;
/// The window's place is kept once it has rested this long after a move, a resize or a change of state.
constexpr int kPlaceRestMs = 500;
constexpr int kMouseId = -1;
/// A notch of the wheel is 120 units.
constexpr float kPointsPerWheelUnit = 0.5F;
/// A new window is enlarged until its long side has about this many pixels, if the monitor has room.
constexpr qreal kComfortableLength = 900;
constexpr qreal kLargestShareOfMonitor = 0.92;
/// From this many pixels a point on, art at double resolution is worth having.
constexpr float kRetinaScale = 1.5F;
/// The smallest text of the screens, 12 points, is 9 pixels high at this scale: as small as it is read at a glance.
/// A window is not made smaller than the edition's screen at this scale.
constexpr float kLeastLegibleScale = 0.75F;
/// A window smaller than it can be read at, which only a desktop without a window manager leaves so, lays its content
/// out at most this many times the edition's screen in either direction and keeps a margin beyond. Content laid out
/// as long as a window a few pixels wide would make it, in points, would ask the map for tiles by the hundred
/// thousand; at a legible scale, the content is never longer than the window's pixels allow.
constexpr float kLongestStretch = 3;

QScreen* monitorFor(bool external) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    return external && screens.size() > 1 ? screens[1] : QGuiApplication::primaryScreen();
}

Size turned(Size landscape, bool toLandscape) {
    return toLandscape ? landscape : Size(landscape.height, landscape.width);
}

/// As large as the screen would be shown at its own size and shape, up to what the monitor has room for.
QSize comfortableSize(Size points, const QScreen& monitor) {
    const QSizeF size(points.width, points.height);
    const QSizeF comfortable =
        size * std::max(1.0, std::round(kComfortableLength / std::max(size.width(), size.height())));
    const QSizeF room = QSizeF(monitor.availableSize()) * kLargestShareOfMonitor;
    return size.scaled(comfortable.boundedTo(room), Qt::KeepAspectRatio).toSize();
}

/// The smallest window at which content of this shape, in points, can be read.
QSize legibleSize(Size content) {
    return {static_cast<int>(std::ceil(content.width * kLeastLegibleScale)),
            static_cast<int>(std::ceil(content.height * kLeastLegibleScale))};
}

/// The smallest window in which the edition's screen, turned to the shape of `frame`, can be read.
QSize legibleSize(Size screen, const QSize& frame) {
    return legibleSize(turned(screen, frame.width() > frame.height()));
}

QRect keptInside(const QRect& geometry, const QRect& room) {
    return toQt(KTUI::keptInside(fromQt(QRectF(geometry)), fromQt(QRectF(room)))).toRect();
}

/// A kept place whose middle lies on no monitor any more is moved onto this one, one too large is made smaller, and
/// one too small to be read is made larger, even beyond a monitor too small for it.
QRect keptGeometry(const QRect& kept, const QScreen& monitor, Size screen) {
    const QScreen* home = QGuiApplication::screenAt(kept.center());
    const QRect room = (home ? home : &monitor)->availableGeometry();
    QRect geometry({}, kept.size().boundedTo(room.size()).expandedTo(legibleSize(screen, kept.size())));
    geometry.moveCenter(home ? kept.center() : room.center());
    return keptInside(geometry, room);
}

/// A new window takes the shape of its monitor, at least as high and wide as the edition's screen would comfortably
/// be shown if the monitor has room and as it can be read if not, and lies in the middle of it.
QRect initialGeometry(Size screen, const QScreen& monitor) {
    const QRect room = monitor.availableGeometry();
    const QSizeF edition(comfortableSize(turned(screen, room.width() >= room.height()), monitor));
    const QSizeF shaped = QSizeF(monitor.geometry().size()).scaled(edition, Qt::KeepAspectRatioByExpanding);
    const QSizeF largest = QSizeF(room.size()) * kLargestShareOfMonitor;
    const QSize size = shaped.scaled(shaped.boundedTo(largest), Qt::KeepAspectRatio).toSize();
    QRect geometry({}, size.expandedTo(legibleSize(screen, size)));
    geometry.moveCenter(room.center());
    return keptInside(geometry, room);
}

Size fromQt(const QSize& size) {
    return {static_cast<float>(size.width()), static_cast<float>(size.height())};
}

} // namespace

class DesktopWindow::Surface : public QWindow {
public:
    Surface(DesktopWindow& owner, std::shared_ptr<KTUI::Window> window, const Options& options)
        : QWindow(monitorFor(options.external)), m_owner(owner), m_window(std::move(window)), m_store(this),
          m_screen(options.screen), m_external(options.external), m_remembersPlace(options.remembersPlace) {
        m_frameTimer.setSingleShot(true);
        m_frameTimer.setTimerType(Qt::PreciseTimer);
        m_frameTimer.callOnTimeout([this] { paintFrame(); });
        m_sinceFrame.start();
        m_window->onNeedsFrame = [this] { scheduleFrame(); };
        m_window->onNeedsFrameNow = [this] { m_frameTimer.start(0); };
        connect(this, &QWindow::windowStateChanged, [this](Qt::WindowState state) { stateDidChange(state); });
        setTitle(toQt(options.title));
        m_toolTipTimer.setSingleShot(true);
        m_toolTipTimer.callOnTimeout([this] { m_window->showToolTip(m_pointer); });
        m_placeTimer.setSingleShot(true);
        m_placeTimer.callOnTimeout([this] { rememberPlace(); });
        const std::optional<WindowPlace> kept = m_remembersPlace ? WindowPlace::load() : std::nullopt;
        const bool hasOwnMonitor = m_external && screen() != QGuiApplication::primaryScreen();
        if (kept) {
            m_normalGeometry = keptGeometry(toQt(kept->frame).toRect(), *screen(), m_screen);
        }
        if (hasOwnMonitor || (options.fullscreen && !m_external) || (kept && kept->fullscreen)) {
            setGeometry(screen()->geometry());
            showFullScreen();
        } else if (kept) {
            setGeometry(m_normalGeometry);
            showNormal();
        } else if (m_external) {
            const Rect room = fromQt(QRectF(screen()->availableGeometry()));
            setGeometry(toQt(externalGeometry(fromQt(comfortableSize(m_screen, *screen())),
                                              fromQt(legibleSize(m_screen)), room, options.beside))
                            .toRect());
            showNormal();
        } else {
            setGeometry(firstGeometry(options.opensWith));
            showNormal();
        }
        fitContent();
    }

    ~Surface() override {
        m_placeTimer.stop();
        if (m_remembersPlace) {
            rememberPlace();
        }
        m_window->onNeedsFrame = nullptr;
        m_window->onNeedsFrameNow = nullptr;
        disconnect(this, &QWindow::windowStateChanged, nullptr, nullptr);
    }

protected:
    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::Close:
            event->ignore();
            m_owner.onClose();
            return true;
        case QEvent::Leave:
            hideToolTip();
            return QWindow::event(event);
        case QEvent::InputMethodQuery:
            answer(*static_cast<QInputMethodQueryEvent*>(event));
            return true;
        case QEvent::InputMethod:
            compose(*static_cast<QInputMethodEvent*>(event));
            return true;
        default:
            return QWindow::event(event);
        }
    }

    void exposeEvent(QExposeEvent*) override {
        // The store keeps the last frame: a window that is exposed again, as it is twice when it first appears, is
        // painted only where it has changed since, and then shown whole. A frame painted for another size, pixel
        // ratio or native window is not shown again.
        const bool keepsFrame = m_storedFrame == presentFrame();
        if (!keepsFrame) {
            m_storedFrame.reset();
            if (m_fittedRatio != devicePixelRatio()) {
                fitContent();
            }
            m_damage = QRect({}, size());
        }
        paintFrame(keepsFrame);
    }

    void resizeEvent(QResizeEvent*) override {
        followNormalGeometry();
        fitContent();
        placeDidChange();
    }
    void moveEvent(QMoveEvent*) override {
        followNormalGeometry();
        placeDidChange();
    }
    void focusInEvent(QFocusEvent*) override { scheduleFrame(); }

    void mousePressEvent(QMouseEvent* event) override {
        hideToolTip();
        if (event->button() == Qt::LeftButton) {
            m_window->sendTouch(kMouseId, TouchPhase::Began, toPoints(event->position()));
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() == Qt::NoButton) {
            restThePointer(toPoints(event->position()));
            return;
        }
        m_window->sendTouch(kMouseId, TouchPhase::Moved, toPoints(event->position()));
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            m_window->sendTouch(kMouseId, TouchPhase::Ended, toPoints(event->position()));
        }
    }

    void touchEvent(QTouchEvent* event) override {
        if (event->type() == QEvent::TouchCancel) {
            m_window->cancelTouches();
            return;
        }
        for (const QEventPoint& point : event->points()) {
            if (point.state() != QEventPoint::Stationary) {
                const TouchPhase phase = point.state() == QEventPoint::Pressed    ? TouchPhase::Began
                                         : point.state() == QEventPoint::Released ? TouchPhase::Ended
                                                                                  : TouchPhase::Moved;
                m_window->sendTouch(point.id(), phase, toPoints(point.position()));
            }
        }
    }

    void wheelEvent(QWheelEvent* event) override {
        const Point turn(event->angleDelta().x(), event->angleDelta().y());
        if (turn != Point()) {
            m_window->sendWheel(toPoints(event->position()), turn * -kPointsPerWheelUnit);
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        hideToolTip();
        if (event->matches(QKeySequence::Quit)) {
            m_owner.onClose();
        } else if (event->key() == Qt::Key_F11 && !m_external) {
            toggleFullScreen();
        } else if (const std::optional<KeyEvent> key = translateKey(*event)) {
            m_window->sendKey(*key);
        }
    }

private:
    /// A second screen's window that shares the monitor must leave this one in sight, and it places itself beside
    /// wherever this one lies: the two places are chosen as a pair.
    QRect firstGeometry(const std::optional<Size>& external) const {
        const QRect alone = initialGeometry(m_screen, *screen());
        const QScreen* externalMonitor = monitorFor(true);
        if (!external || externalMonitor != screen()) {
            return alone;
        }
        return toQt(mainGeometryBesideExternal(
                        fromQt(QRectF(alone)), fromQt(comfortableSize(*external, *externalMonitor)),
                        fromQt(legibleSize(*external)), fromQt(QRectF(screen()->availableGeometry()))))
            .toRect();
    }

    void restThePointer(Point point) {
        if (point != m_pointer) {
            m_pointer = point;
            if (!m_window->shownToolTip().empty()) {
                m_window->showToolTip(point);
            } else {
                m_toolTipTimer.start(kToolTipDelayMs);
            }
        }
    }

    /// Also without a window manager, which would otherwise leave the frame as it was.
    void toggleFullScreen() {
        if (windowState() == Qt::WindowFullScreen) {
            showNormal();
            if (m_normalGeometry.isValid()) {
                setGeometry(m_normalGeometry);
            }
        } else {
            followNormalGeometry();
            showFullScreen();
            setGeometry(screen()->geometry());
        }
    }

    void hideToolTip() {
        m_toolTipTimer.stop();
        m_window->hideToolTip();
    }

    /// Full screen and maximised are states of their own, which the next launch takes up again from the plain frame.
    void followNormalGeometry() {
        if (windowState() == Qt::WindowNoState && isVisible()) {
            m_normalGeometry = geometry();
        }
    }

    /// Kept while the application runs too: an end that skips the orderly exit, as when the display goes away,
    /// would otherwise lose where the window was left.
    void placeDidChange() {
        if (m_remembersPlace && isVisible()) {
            m_placeTimer.start(kPlaceRestMs);
        }
    }

    void rememberPlace() const {
        const QRect frame = m_normalGeometry.isValid() ? m_normalGeometry : geometry();
        WindowPlace{fromQt(QRectF(frame)), m_fullScreen}.save();
    }

    /// From the window's points to Qt's coordinates: as large as fits, and centred.
    Transform toSurface() const {
        const Size points = m_window->size();
        const float scale =
            std::min(static_cast<float>(width()) / points.width, static_cast<float>(height()) / points.height);
        const Point margin(std::floor((width() - points.width * scale) / 2),
                           std::floor((height() - points.height * scale) / 2));
        return Transform::scaling(scale, scale).then(Transform::translation(margin));
    }

    Point toPoints(QPointF position) const { return toSurface().inverted().apply(Point(position.x(), position.y())); }

    /// The Window's size in points that fills this window, at the scale at which the edition's screen would just fit;
    /// in a window too small to be read, up to kLongestStretch screens either way.
    Size fillingSize(bool landscape) const {
        const Size screen = turned(m_screen, landscape);
        const float scale = std::min(width() / screen.width, height() / screen.height);
        if (scale <= 0) {
            return screen;
        }
        const Size filling(std::round(width() / scale), std::round(height() / scale));
        if (scale >= kLeastLegibleScale) {
            return filling;
        }
        return Size(std::min(filling.width, screen.width * kLongestStretch),
                    std::min(filling.height, screen.height * kLongestStretch));
    }

    void followShape() {
        if (m_external) {
            return;
        }
        const bool landscape = width() > height();
        if (!m_window->resize(fillingSize(landscape))) {
            // The content may not turn: it keeps its own shape, in the middle.
            m_window->resize(turned(m_screen, !landscape));
        }
    }

    void fitContent() {
        followShape();
        // The content's own shape, which differs from the window's when it may not turn.
        setMinimumSize(legibleSize(turned(m_screen, m_window->width() > m_window->height())));
        m_fittedSize = m_window->size();
        m_fittedRatio = devicePixelRatio();
        m_window->setScale(toSurface().a * static_cast<float>(devicePixelRatio()));
        if (!m_external) {
            KTPlatform::Device::configure(KTPlatform::Device::edition(), m_window->scale() >= kRetinaScale ? 2 : 1);
        }
        m_damage = QRect({}, size());
        scheduleFrame();
    }

    void stateDidChange(Qt::WindowState state) {
        const bool minimised = state == Qt::WindowMinimized;
        // A minimised window comes back as it was, and so does the next start after an end while minimised.
        if (!minimised) {
            m_fullScreen = state == Qt::WindowFullScreen;
        }
        placeDidChange();
        if (std::exchange(m_minimised, minimised) != minimised) {
            m_owner.onMinimise(minimised);
        }
    }

    void scheduleFrame() {
        if (!m_frameTimer.isActive()) {
            m_frameTimer.start(static_cast<int>(std::max<qint64>(0, kFrameMs - m_sinceFrame.elapsed())));
        }
    }

    /// With `flushWhole`, the whole stored frame is shown, not only what was painted.
    void paintFrame(bool flushWhole = false) {
        if (!isExposed()) {
            return;
        }
        // The root controller may have turned the content, or have given up refusing to.
        followShape();
        if (m_window->size() != m_fittedSize) {
            fitContent();
        }
        m_sinceFrame.restart();
        const Animator::Instant instant;
        for (const Rect& rect : m_window->takeDamage()) {
            m_damage += toQt(toSurface().apply(rect).inset(-1, -1)).toAlignedRect();
        }
        followKeyboard();
        const QRegion damage = std::exchange(m_damage, {}).intersected(QRect({}, size()));
        const QRegion shown = flushWhole ? QRegion(QRect({}, size())) : damage;
        if (!damage.isEmpty()) {
            paintRegion(damage, shown);
        } else if (!shown.isEmpty()) {
            m_store.flush(shown);
        }
    }

    /// What a stored frame was painted for.
    struct StoredFrame {
        QSize size;
        qreal ratio = 0;
        WId window = 0;
        bool operator==(const StoredFrame&) const = default;
    };

    StoredFrame presentFrame() const { return {size(), devicePixelRatio(), winId()}; }

    void paintRegion(const QRegion& region, const QRegion& shown) {
        if (m_store.size() != size()) {
            m_store.resize(size());
        }
        // Painting into a store made for another frame starts it afresh.
        if (m_storedFrame != presentFrame()) {
            m_storedFrame.reset();
        }
        m_store.beginPaint(region);
        {
            QPainter painter(m_store.paintDevice());
            painter.setClipRegion(region);
            painter.fillRect(region.boundingRect(), toQt(m_window->backgroundColor()));
            Canvas canvas(painter);
            canvas.concat(toSurface());
            m_window->paint(canvas, toSurface().inverted().apply(fromQt(region.boundingRect())));
        }
        m_store.endPaint();
        m_store.flush(shown);
        if (region.contains(QRect({}, size()))) {
            m_storedFrame = presentFrame();
        }
    }

    /// Asks for the system's on-screen keyboard while a field has the keyboard.
    void followKeyboard() {
        const TextInput* input = m_window->focusedInput();
        // Only with the focus: on a Wayland desktop without input devices, Qt's input method crashes.
        if (isActive() && std::exchange(m_lastInput, input) != input) {
            QGuiApplication::inputMethod()->reset();
            QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
            QGuiApplication::inputMethod()->setVisible(input != nullptr);
        }
    }

    void answer(QInputMethodQueryEvent& event) const {
        const TextInput* input = m_window->focusedInput();
        for (const Qt::InputMethodQuery query : {Qt::ImEnabled, Qt::ImHints, Qt::ImEnterKeyType}) {
            event.setValue(query, answerInputMethod(input, query));
        }
        if (input) {
            event.setValue(Qt::ImCursorRectangle,
                           toQt(toSurface().apply(input->convertTo(input->caretRect(), nullptr))));
        }
    }

    void compose(const QInputMethodEvent& event) {
        for (int erased = 0; erased < event.replacementLength(); ++erased) {
            m_window->sendKey({Key::Backspace});
        }
        if (!event.commitString().isEmpty()) {
            m_window->sendKey({Key::None, event.commitString().toStdString()});
        }
        send(m_window->focusedInput(), &TextInput::setComposedText, event.preeditString().toStdString());
    }

    DesktopWindow& m_owner;
    std::shared_ptr<KTUI::Window> m_window;
    QBackingStore m_store;
    QTimer m_frameTimer;
    QElapsedTimer m_sinceFrame;
    QRegion m_damage;
    /// Set while the store holds a whole frame.
    std::optional<StoredFrame> m_storedFrame;
    /// Only ever compared.
    const TextInput* m_lastInput = nullptr;
    Size m_screen;
    bool m_external;
    bool m_remembersPlace;
    QRect m_normalGeometry;
    QTimer m_toolTipTimer;
    QTimer m_placeTimer;
    Point m_pointer;
    Size m_fittedSize;
    qreal m_fittedRatio = 0;
    bool m_minimised = false;
    /// The state that the window shows, or returns to from being minimised.
    bool m_fullScreen = false;
};

DesktopWindow::DesktopWindow(std::shared_ptr<Window> window, const Options& options)
    : m_surface(std::make_unique<Surface>(*this, std::move(window), options)) {}

DesktopWindow::~DesktopWindow() = default;

Rect DesktopWindow::frame() const {
    return fromQt(QRectF(m_surface->frameGeometry()));
}

} // namespace KTUI
