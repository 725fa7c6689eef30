#include "KTUI/Image.h"

#include "KTUI/Canvas.h"
#include "KTUI/Resources.h"
#include "KTUI/internal/Pixels.h"
#include "KTUI/internal/QtBridge.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImageReader>
#include <QRawFont>
#include <QStandardPaths>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace KTUI {

namespace {

constexpr std::string_view kIconPrefix = "icon:";
constexpr std::string_view kExtension = ".png";
constexpr float kSharpScale = 2;

/// A map that any thread may fill.
template <typename Value>
class Cache {
public:
    template <typename Make>
    Value get(const std::string& key, Make make) {
        const std::lock_guard lock(m_mutex);
        const auto found = m_values.find(key);
        return found != m_values.end() ? found->second : m_values.emplace(key, make()).first->second;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, Value> m_values;
};

const QByteArray kPngSignature("\x89PNG\r\n\x1A\n", 8);

/// Left to tell the format itself, the reader loads every image format plugin to ask each whether it reads the data;
/// PNG, which most images are, is told from its signature instead.
void tellPngFormat(QImageReader& reader) {
    if (reader.device()->peek(kPngSignature.size()) == kPngSignature) {
        reader.setFormat("png");
        reader.setAutoDetectImageFormat(false);
    }
}

QImage readImage(QIODevice& device) {
    QImageReader reader(&device);
    tellPngFormat(reader);
    return reader.read();
}

QImage readImageFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? readImage(file) : QImage();
}

QImage forPainting(const QImage& image) {
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

std::string findImageFile(const std::string& name, std::string_view suffix) {
    const std::string stem = name.ends_with(kExtension) ? name.substr(0, name.size() - kExtension.size()) : name;
    return findResource("images/" + stem + std::string(suffix) + std::string(kExtension));
}

std::shared_ptr<const Image::Pixels> openImageFiles(const std::string& name, const std::string& path) {
    QFile file(toQt(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    QImageReader reader(&file);
    tellPngFormat(reader);
    const QSize size = reader.size();
    if (!size.isValid()) {
        return nullptr;
    }
    auto pixels = std::make_shared<Image::Pixels>();
    pixels->name = name;
    pixels->size = Size(size.width(), size.height());
    pixels->normal.setFile(toQt(path));
    pixels->sharp.setFile(toQt(findImageFile(name, "@2x")));
    return pixels;
}

/// The icon font turns the name of an icon into one glyph, as a ligature.
QPainterPath shapeGlyph(const std::string& name) {
    constexpr int kDesignSize = 512;
    startQt();
    preferPlainIconFont();
    QFont font(QStringList{QStringLiteral("Material Icons")});
    font.setPixelSize(kDesignSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    QTextLayout layout(toQt(name), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs.front().glyphIndexes().size() != 1) {
        return {};
    }
    const QPainterPath outline = runs.front().rawFont().pathForGlyph(runs.front().glyphIndexes().front());
    return QTransform::fromScale(1.0 / kDesignSize, 1.0 / kDesignSize).map(outline.translated(0, kDesignSize));
}

std::shared_ptr<const Image::Pixels> makeIcon(const std::string& name, float size) {
    auto pixels = std::make_shared<Image::Pixels>();
    pixels->name = std::string(kIconPrefix) + name;
    pixels->size = Size(size, size);
    pixels->glyph = shapeGlyph(name);
    return pixels->isGlyph() ? pixels : nullptr;
}

Image iconFromName(const std::string& name) {
    const QStringList parts = toQt(name).split(':');
    return Image::icon(parts.value(1).toStdString(), parts.size() > 2 ? parts[2].toFloat() : Theme::kIconSize);
}

/// A cap that leaves no column to repeat is moved to the middle.
std::pair<float, float> capsAround(float cap, float length) {
    if (cap <= 0) {
        return {0, 0};
    }
    const float first = cap + 1 < length ? cap : std::floor((length - 1) / 2);
    return {first, length - first - 1};
}

} // namespace

Color Bitmap::colorAt(int x, int y) const {
    const uint8_t* pixel = &rgba[(static_cast<size_t>(y) * width + x) * kBytesPerPixel];
    const Color stored = Color::bytes(pixel[0], pixel[1], pixel[2], pixel[3]);
    if (stored.isClear()) {
        return {};
    }
    return {stored.red / stored.alpha, stored.green / stored.alpha, stored.blue / stored.alpha, stored.alpha};
}

Bitmap toBitmap(const QImage& image) {
    const QImage converted = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const uint8_t* bytes = converted.constBits();
    return {converted.width(), converted.height(), {bytes, bytes + converted.sizeInBytes()}};
}

const QImage& LazyImage::get() const {
    const std::lock_guard lock(m_mutex);
    if (!std::exchange(m_decoded, true)) {
        if (hasFile()) {
            m_image = forPainting(readImageFile(m_path));
            m_image.setDevicePixelRatio(1);
        } else if (m_remake && m_image.isNull()) {
            m_image = forPainting(m_remake());
        }
    }
    return m_image;
}

bool LazyImage::isWaiting() const {
    const std::lock_guard lock(m_mutex);
    return !m_decoded && (hasFile() || (m_remake && m_image.isNull()));
}

void LazyImage::letGo() const {
    const std::lock_guard lock(m_mutex);
    if (hasFile() || m_remake) {
        m_image = QImage();
        m_decoded = false;
    }
}

void preferPlainIconFont() {
    // Where the icon font's package keeps it, beside WOFF files of the same font.
    static const QString kPlainFile =
        QStringLiteral("truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
    static std::once_flag once;
    std::call_once(once, [] {
        if (const QString file = QStandardPaths::locate(QStandardPaths::FontsLocation, kPlainFile); !file.isEmpty()) {
            QFontDatabase::addApplicationFont(file);
        }
    });
}

void listImageFormatPlugins() {
    QByteArray signature = kPngSignature;
    QBuffer buffer(&signature);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    tellPngFormat(reader);
    reader.canRead();
}

Image Image::Pixels::wrap(const QImage& image, float scale) {
    if (image.isNull()) {
        return {};
    }
    auto pixels = std::make_shared<Pixels>();
    pixels->size = Size(image.width() / static_cast<double>(scale), image.height() / static_cast<double>(scale));
    pixels->normal.setImage(forPainting(image));
    return Image(pixels);
}

const QImage& Image::Pixels::best(qreal scale) const {
    constexpr qreal kNearlyOne = 1.01;
    return scale > kNearlyOne && sharp.hasFile() ? sharp.get() : normal.get();
}

float Image::Pixels::finestScale() const {
    return isGlyph() ? kSharpScale : static_cast<float>(best(kSharpScale).width()) / size.width;
}

Image Image::named(const std::string& name) {
    if (name.starts_with(kIconPrefix)) {
        return iconFromName(name);
    }
    static Cache<std::shared_ptr<const Pixels>> cache;
    const std::string path = findImageFile(name, "");
    const Image image(path.empty() ? nullptr
                                   : cache.get(path + '\n' + name, [&] { return openImageFiles(name, path); }));
    if (!image) {
        reportFault("no image \"" + name + '"');
    }
    return image;
}

bool Image::exists(const std::string& name) {
    if (name.starts_with(kIconPrefix)) {
        return !shapeGlyph(toQt(name).section(':', 1, 1).toStdString()).isEmpty();
    }
    return !findImageFile(name, "").empty();
}

Image Image::icon(const std::string& name, float size, Color color) {
    static Cache<std::shared_ptr<const Pixels>> cache;
    const Image image(cache.get(name + ':' + std::to_string(size), [&] { return makeIcon(name, size); }));
    if (!image) {
        reportFault("no icon \"" + name + '"');
    }
    return image.tinted(color);
}

Image Image::fromData(std::span<const uint8_t> data, float scale) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Pixels::wrap(readImage(buffer), scale);
}

Image Image::fromFile(const std::string& path, float scale) {
    QImage image = readImageFile(toQt(path));
    image.setDevicePixelRatio(1);
    return Pixels::wrap(image, scale);
}

Image Image::fromBitmap(const Bitmap& bitmap, float scale) {
    if (bitmap.rgba.size() != static_cast<size_t>(bitmap.width) * bitmap.height * Bitmap::kBytesPerPixel) {
        return {};
    }
    return Pixels::wrap({bitmap.rgba.data(), bitmap.width, bitmap.height, QImage::Format_RGBA8888_Premultiplied},
                        scale);
}

Image Image::remakeable(std::function<Image()> remake) const {
    if (!m_pixels || m_pixels->isGlyph()) {
        return *this;
    }
    auto pixels = std::make_shared<Pixels>();
    pixels->name = m_pixels->name;
    pixels->size = m_pixels->size;
    pixels->normal.setImage(m_pixels->normal.get());
    pixels->normal.setRemaker([remake = std::move(remake)] {
        const Image image = remake();
        return image ? image.m_pixels->normal.get() : QImage();
    });
    Image copy = *this;
    copy.m_pixels = std::move(pixels);
    return copy;
}

void Image::letGoOfPixels() const {
    if (m_pixels) {
        m_pixels->normal.letGo();
    }
}

void Image::makePixels(const std::vector<Image>& images) {
    // Beside the calling thread; making a tile's pixels takes a millisecond or two.
    constexpr size_t kHelpers = 3;
    std::vector<const LazyImage*> waiting;
    for (const Image& image : images) {
        if (image.m_pixels && image.m_pixels->normal.isWaiting()) {
            waiting.push_back(&image.m_pixels->normal);
        }
    }
    // A map's missing tiles are all copies of its one placeholder, which helpers would only queue up for.
    std::sort(waiting.begin(), waiting.end());
    waiting.erase(std::unique(waiting.begin(), waiting.end()), waiting.end());
    if (waiting.size() < 2) {
        return;
    }
    std::atomic<size_t> next = 0;
    const auto make = [&] {
        for (size_t index = next++; index < waiting.size(); index = next++) {
            waiting[index]->get();
        }
    };
    std::vector<std::jthread> helpers;
    for (size_t helper = 0; helper < std::min(kHelpers, waiting.size() - 1); ++helper) {
        helpers.emplace_back(make);
    }
    make();
}

const std::string& Image::name() const {
    static const std::string none;
    return m_pixels ? m_pixels->name : none;
}

bool Image::isIcon() const {
    return m_pixels && m_pixels->isGlyph();
}

bool Image::isPlainIcon() const {
    return isIcon() && m_tint == Theme::kText;
}

Size Image::size() const {
    return m_pixels ? m_pixels->size : Size();
}

Bitmap Image::bitmap(float scale) const {
    Canvas canvas(size(), scale);
    canvas.drawImage(*this, Point());
    return canvas.bitmap();
}

bool Image::savePng(const std::string& path) const {
    if (!m_pixels) {
        return false;
    }
    const Bitmap drawn = bitmap(m_pixels->finestScale());
    const QImage image(drawn.rgba.data(), drawn.width, drawn.height, QImage::Format_RGBA8888_Premultiplied);
    return image.save(toQt(path), "PNG");
}

Image Image::stretchable(float leftCap, float topCap) const {
    Image copy = *this;
    std::tie(copy.m_caps.left, copy.m_caps.right) = capsAround(leftCap, size().width);
    std::tie(copy.m_caps.top, copy.m_caps.bottom) = capsAround(topCap, size().height);
    return copy;
}

Image Image::stretchedIn(const Rect& part) const {
    const Size whole = size();
    Image copy = *this;
    copy.m_caps = Insets(std::round(part.y * whole.height), std::round(part.x * whole.width),
                         std::round((1 - part.bottom()) * whole.height), std::round((1 - part.right()) * whole.width));
    return copy;
}

Image Image::tinted(Color color) const {
    Image copy = *this;
    if (m_pixels) {
        copy.m_tint = color;
    }
    return copy;
}

Image Image::multiplied(Color color) const {
    if (!m_pixels) {
        return {};
    }
    const float scale = m_pixels->finestScale();
    const Color factor = Color::white().mixed(color, std::clamp(color.alpha, 0.0F, 1.0F));
    Bitmap pixels = bitmap(scale);
    for (size_t index = 0; index < pixels.rgba.size(); index += Bitmap::kBytesPerPixel) {
        uint8_t* component = &pixels.rgba[index];
        for (const float share : {factor.red, factor.green, factor.blue}) {
            *component = static_cast<uint8_t>(std::lround(*component * std::clamp(share, 0.0F, 1.0F)));
            ++component;
        }
    }
    Image result = fromBitmap(pixels, scale);
    result.m_caps = m_caps;
    return result;
}

Image Image::grayscale() const {
    if (!m_pixels) {
        return {};
    }
    const float scale = m_pixels->finestScale();
    Canvas canvas(size(), scale);
    canvas.fillRect({{}, size()}, Color::black());
    canvas.drawImage(*this, Point());
    return Pixels::wrap(canvas.image().m_pixels->normal.get().convertToFormat(QImage::Format_Grayscale8), scale);
}

} // namespace KTUI
