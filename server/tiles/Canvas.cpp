#include "server/tiles/Canvas.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <clocale>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace Services {
namespace {

/// Points closer together than this add nothing to the picture.
constexpr double kFinestDetailPixels = 0.8;
constexpr double kHaloPixels = 2.8;
constexpr double kThinnestRoundJoinPixels = 4;
/// Beyond the picture, so that no clipped edge or end shows in it.
constexpr double kClipMarginPixels = 4;
constexpr double kDashInWidths = 2.5;
/// Light compression: the picture only crosses the loopback.
constexpr int kPngQuality = 80;
constexpr int kPainterThreads = 3;

constexpr QSizeF kArrowSize(11, 5);
constexpr double kArrowLinePixels = 1.1;
constexpr Colour kArrowColour = 0x9AA0A8;
constexpr QSizeF kShieldPadding(9, 5);
constexpr double kShieldCornerPixels = 4;
constexpr Colour kInterstateBlue = 0x2B5BA8;
constexpr Colour kShieldInk = 0x3A3F45;
constexpr Colour kWhite = 0xFFFFFF;
constexpr double kIconRadiusPixels = 8;
constexpr int kIconGlyphPixels = 11;

/// A few threads that paint in turn. Its own lock hands each task over and its result back, so that the painter
/// sees all the caller wrote before and the caller all the painter wrote, and the painter keeps nothing of a task once
/// it is handed back: an error that ends a painting is let go on its caller's thread, with the rest of the task.
class PainterPool {
public:
    explicit PainterPool(int threads) {
        for (int i = 0; i < threads; ++i) {
            std::thread([this] { work(); }).detach();
        }
    }

    std::string run(const std::function<std::string()>& paint) {
        Task task(paint);
        {
            const std::lock_guard lock(m_mutex);
            m_tasks.push_back(&task);
        }
        m_queued.notify_one();
        std::unique_lock lock(m_mutex);
        task.handedBack.wait(lock, [&task] { return task.isDone; });
        if (task.error) {
            std::rethrow_exception(task.error);
        }
        return std::move(task.picture);
    }

private:
    /// Lives on its caller's stack until the result is handed back.
    struct Task {
        explicit Task(const std::function<std::string()>& paint) : paint(paint) {}

        const std::function<std::string()>& paint;
        std::string picture;
        std::exception_ptr error;
        bool isDone = false;
        std::condition_variable handedBack;
    };

    [[noreturn]] void work() {
        for (;;) {
            Task* task = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_queued.wait(lock, [this] { return !m_tasks.empty(); });
                task = m_tasks.front();
                m_tasks.pop_front();
            }
            std::string picture;
            std::exception_ptr error;
            try {
                picture = task->paint();
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard lock(m_mutex);
            task->picture = std::move(picture);
            task->error = std::move(error);
            task->isDone = true;
            // Told while the lock is held: once it is let go, the caller may return and the task is gone.
            task->handedBack.notify_one();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<Task*> m_tasks;
};

struct TextStyle {
    int pixels;
    QFont::Weight weight;
    bool isItalic;
    Colour Palette::*colour;
};

/// By kind of label.
constexpr TextStyle kTextStyles[] = {
    {17, QFont::Medium, false, &Palette::text},      {14, QFont::Medium, false, &Palette::text},
    {12, QFont::Medium, false, &Palette::minorText}, {12, QFont::Normal, true, &Palette::waterText},
    {11, QFont::Normal, true, &Palette::greenText},  {12, QFont::Medium, false, &Palette::text},
    {11, QFont::Normal, false, &Palette::text},      {11, QFont::Normal, false, &Palette::minorText},
    {10, QFont::Bold, false, &Palette::text},        {10, QFont::Bold, false, &Palette::text},
};

struct Icon {
    char16_t glyph;
    Colour colour;
};

/// Glyphs of the icon font, each for the kinds of place from that value up to the next.
const std::map<int, Icon> kIcons = {
    {0, {u'\ue55f', 0x8A939E}},   {101, {u'\ue56c', 0xE8873A}}, {103, {u'\ue541', 0xE8873A}},
    {104, {u'\ue540', 0xE8873A}}, {105, {u'\ue56c', 0xE8873A}}, {201, {u'\ue546', 0x5B7FC7}},
    {202, {u'\ue54f', 0x5B7FC7}}, {203, {u'\ue531', 0x5B7FC7}}, {301, {u'\ue548', 0xE06060}},
    {302, {u'\ue32a', 0xE06060}}, {304, {u'\ue550', 0xE06060}}, {401, {u'\ue539', 0x3F8FE0}},
    {402, {u'\ue53a', 0xC76AA8}}, {403, {u'\ue530', 0x3F8FE0}}, {501, {u'\ue838', 0x2FA3A0}},
    {601, {u'\ue8cc', 0x5A9BD5}}, {701, {u'\ue84f', 0x8A939E}}, {705, {u'\ue80c', 0x8A939E}},
};

const TextStyle& styleOf(const Label& label) {
    return kTextStyles[static_cast<size_t>(label.kind)];
}

QFont fontOf(const Label& label) {
    QFont font("Roboto", -1, styleOf(label).weight, styleOf(label).isItalic);
    font.setPixelSize(styleOf(label).pixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

bool isShield(const Label& label) {
    return label.kind == LabelKind::Shield || label.kind == LabelKind::Interstate;
}

QPen penOf(Colour colour, double pixels) {
    // A round join on a thin line looks no different, and costs most of the time of painting a street grid.
    return {QColor(colour), pixels, Qt::SolidLine, Qt::RoundCap,
            pixels < kThinnestRoundJoinPixels ? Qt::BevelJoin : Qt::RoundJoin};
}

QPolygonF polygonOf(LineView line, const View& view) {
    QPolygonF polygon;
    for (const LatLon& point : line) {
        const Pixel pixel = view.pixelOf(point);
        const QPointF next(pixel.x, pixel.y);
        if (polygon.empty() || &point == &line.back() ||
            (next - polygon.back()).manhattanLength() >= kFinestDetailPixels) {
            polygon.push_back(next);
        }
    }
    return polygon;
}

/// The part of a ring that lies in the rectangle, by Sutherland and Hodgman; the rest of its area is outside.
QPolygonF clippedRing(const QPolygonF& ring, const QRectF& bounds) {
    QPolygonF kept = ring;
    const auto clipBy = [&](auto isInside, auto crossing) {
        QPolygonF input = std::exchange(kept, {});
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QPointF from = input[(i + input.size() - 1) % input.size()];
            const QPointF to = input[i];
            if (isInside(to)) {
                if (!isInside(from)) {
                    kept.push_back(crossing(from, to));
                }
                kept.push_back(to);
            } else if (isInside(from)) {
                kept.push_back(crossing(from, to));
            }
        }
    };
    const auto atX = [](double x) {
        return
            [x](QPointF a, QPointF b) { return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x())); };
    };
    const auto atY = [](double y) {
        return
            [y](QPointF a, QPointF b) { return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y); };
    };
    clipBy([&](QPointF p) { return p.x() >= bounds.left(); }, atX(bounds.left()));
    clipBy([&](QPointF p) { return p.x() <= bounds.right(); }, atX(bounds.right()));
    clipBy([&](QPointF p) { return p.y() >= bounds.top(); }, atY(bounds.top()));
    clipBy([&](QPointF p) { return p.y() <= bounds.bottom(); }, atY(bounds.bottom()));
    return kept;
}

/// The outline of a label's text, starting at `left` and centred on the label's axis.
QPainterPath outlineOf(const Label& label, double left) {
    const QFont font = fontOf(label);
    QPainterPath outline;
    outline.addText(left, QFontMetricsF(font).capHeight() / 2, font, QString::fromStdString(label.text));
    return outline;
}

void drawArrow(QPainter& painter) {
    const QPointF tip(kArrowSize.width() / 2, 0);
    const double barb = kArrowSize.height() / 2;
    painter.setPen(penOf(kArrowColour, kArrowLinePixels));
    painter.drawLine(-tip, tip);
    painter.drawPolyline(QPolygonF({tip - QPointF(barb, barb), tip, tip - QPointF(barb, -barb)}));
}

void drawShield(QPainter& painter, const Label& label) {
    const bool isInterstate = label.kind == LabelKind::Interstate;
    const Colour ink = isInterstate ? kWhite : kShieldInk;
    painter.setPen(penOf(ink, 1));
    painter.setBrush(QColor(isInterstate ? kInterstateBlue : kWhite));
    painter.drawRoundedRect(QRectF(-label.width / 2, -label.height / 2, label.width, label.height), kShieldCornerPixels,
                            kShieldCornerPixels);
    painter.fillPath(outlineOf(label, (kShieldPadding.width() - label.width) / 2), QColor(ink));
}

void drawIcon(QPainter& painter, const Label& label) {
    const Icon icon = std::prev(kIcons.upper_bound(label.placeKind))->second;
    const QPointF centre(kIconRadiusPixels - label.width / 2, 0);
    painter.setPen(penOf(kWhite, 1));
    painter.setBrush(QColor(icon.colour));
    painter.drawEllipse(centre, kIconRadiusPixels, kIconRadiusPixels);

    QFont font("Material Icons");
    font.setPixelSize(kIconGlyphPixels);
    QPainterPath glyph;
    glyph.addText(0, 0, font, QChar(icon.glyph));
    painter.fillPath(glyph.translated(centre - glyph.boundingRect().center()), QColor(kWhite));
}

void drawName(QPainter& painter, const Label& label, const Palette& palette) {
    const bool hasIcon = label.kind == LabelKind::Place;
    const QPainterPath outline = outlineOf(label, (hasIcon ? Label::kIconPixels : 0) - label.width / 2);
    painter.strokePath(outline, penOf(palette.halo, kHaloPixels));
    painter.fillPath(outline, QColor(palette.*styleOf(label).colour));
    if (hasIcon) {
        drawIcon(painter, label);
    }
}

} // namespace

struct Canvas::Surface {
    QImage image;
    QPainter painter;
};

void Canvas::prepareFonts() {
    static char name[] = "velm-services";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* arguments[] = {name, option, platform};
    static int count = std::size(arguments);
    if (!QGuiApplication::instance()) {
        // Keeps Qt away from the desktop. Fonts are in use until the process ends, so the application is never deleted.
        qunsetenv("QT_QPA_PLATFORMTHEME");
        qputenv("QT_NO_XDG_DESKTOP_PORTAL", "1");
        QLoggingCategory::setFilterRules("default.warning=false");
        QGuiApplication::setDesktopSettingsAware(false);
        new QGuiApplication(count, arguments);
        // Qt has just taken on the user's locale, in which coordinates might be written with commas.
        std::setlocale(LC_ALL, "C");
    }
}

std::string Canvas::onPainterThread(const std::function<std::string()>& paint) {
    // Never deleted: its threads wait for work until the process ends.
    static PainterPool* const painters = new PainterPool(kPainterThreads);
    return painters->run(paint);
}

void Canvas::measure(Label& label) {
    QSizeF size = kArrowSize;
    if (label.kind != LabelKind::OneWayArrow) {
        size = QSizeF(QFontMetricsF(fontOf(label)).horizontalAdvance(QString::fromStdString(label.text)),
                      styleOf(label).pixels);
    }
    if (isShield(label)) {
        size += kShieldPadding;
    } else if (label.kind == LabelKind::Place) {
        size = QSizeF(size.width() + Label::kIconPixels, 2 * kIconRadiusPixels);
    }
    label.width = size.width();
    label.height = size.height();
}

Canvas::Canvas(const View& view, std::optional<Colour> background)
    : m_view(view), m_surface(std::make_unique<Surface>()) {
    m_surface->image =
        QImage(view.width, view.height, background ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    m_surface->image.fill(background ? QColor(*background) : QColor(Qt::transparent));
    m_surface->painter.begin(&m_surface->image);
    m_surface->painter.setRenderHint(QPainter::Antialiasing);
}

Canvas::~Canvas() = default;

QRectF Canvas::boundsWithin(double marginPixels) const {
    return QRectF(-marginPixels, -marginPixels, m_view.width + 2 * marginPixels, m_view.height + 2 * marginPixels);
}

void Canvas::fill(const std::vector<Line>& rings, Colour colour, std::optional<Colour> outline) {
    QPainterPath path;
    for (const Line& ring : rings) {
        path.addPolygon(clippedRing(polygonOf(ring, m_view), boundsWithin(kClipMarginPixels)));
    }
    m_surface->painter.fillPath(path, QColor(colour));
    if (outline) {
        m_surface->painter.strokePath(path, QPen(QColor(*outline), 0));
    }
}

void Canvas::stroke(LineView line, Colour colour, double pixels, Ends ends) {
    QPen pen = penOf(colour, pixels);
    if (ends != Ends::Round) {
        pen.setCapStyle(Qt::FlatCap);
    }
    if (ends == Ends::Dashed) {
        pen.setDashPattern({kDashInWidths, kDashInWidths});
    }
    drawClipped(polygonOf(line, m_view), pen);
}

void Canvas::drawClipped(const QPolygonF& line, QPen pen) {
    const double width = std::max(pen.widthF(), 1.0);
    std::vector<Pixel> pixels;
    pixels.reserve(line.size());
    for (const QPointF point : line) {
        pixels.push_back({point.x(), point.y()});
    }
    const QRectF bounds = boundsWithin(width + kClipMarginPixels);
    for (const ClippedPiece& piece : clipLine(pixels, {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()})) {
        if (pen.style() == Qt::CustomDashLine) {
            // So that the dashes lie where they would on the whole line, and meet those of the next tile.
            pen.setDashOffset(piece.startPixels / width);
        }
        QPolygonF polygon;
        for (const Pixel pixel : piece.pixels) {
            polygon.push_back({pixel.x, pixel.y});
        }
        m_surface->painter.setPen(pen);
        m_surface->painter.drawPolyline(polygon);
    }
}

void Canvas::strokeBeside(LineView line, double distancePixels, Colour colour, double pixels) {
    const QPolygonF middle = polygonOf(line, m_view);
    QPolygonF beside = middle;
    for (qsizetype i = 0; i < middle.size(); ++i) {
        const QLineF course(middle[std::max<qsizetype>(i - 1, 0)], middle[std::min(i + 1, middle.size() - 1)]);
        if (!course.isNull()) {
            beside[i] += QPointF(-course.dy(), course.dx()) * distancePixels / course.length();
        }
    }
    drawClipped(beside, penOf(colour, pixels));
}

void Canvas::draw(const Label& label, const Palette& palette) {
    QPainter& painter = m_surface->painter;
    painter.save();
    painter.translate(label.centre.x - m_view.corner.x, label.centre.y - m_view.corner.y);
    painter.rotate(degrees(label.angle));
    if (label.kind == LabelKind::OneWayArrow) {
        drawArrow(painter);
    } else if (isShield(label)) {
        drawShield(painter, label);
    } else {
        drawName(painter, label, palette);
    }
    painter.restore();
}

std::string Canvas::png() const {
    QBuffer buffer;
    if (!m_surface->image.save(&buffer, "PNG", kPngQuality)) {
        throw std::runtime_error("cannot encode a tile");
    }
    return buffer.data().toStdString();
}

} // namespace Services
