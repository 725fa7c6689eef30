// velm-art PICTURES.json FOLDER [SHEET.png]
// Renders the pictures that art.py described, each at 1x and 2x, and optionally a contact sheet of them all.

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace {

/// Text is laid out large and scaled down, so that hinting does not bend it.
constexpr int kLayoutPixels = 240;

struct Picture {
    QString name;
    QImage image;
};

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

QString pathData(const QPainterPath& path) {
    QString data;
    for (int index = 0; index < path.elementCount(); ++index) {
        const QPainterPath::Element element = path.elementAt(index);
        const char* command = element.isMoveTo() ? "M" : element.isLineTo() ? "L" : element.isCurveTo() ? "C" : "";
        data += QStringLiteral("%1%2 %3 ").arg(command).arg(element.x).arg(element.y);
    }
    return data;
}

/// The outline of an icon or a text, centred on the origin.
QPainterPath outline(const QString& face, const QString& text) {
    const bool isIcon = face == "icon";
    QFont font(isIcon ? "Material Icons" : "Roboto");
    font.setPixelSize(kLayoutPixels);
    font.setBold(face == "bold");
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    // An icon's name is a ligature. An unknown one stays a row of letters.
    if (isIcon && qRound(width) != kLayoutPixels) {
        fail("the icon font has no \"" + text + "\"");
    }
    QPainterPath path;
    path.addText(-width / 2, (isIcon ? kLayoutPixels : metrics.capHeight()) / 2, font, text);
    return path;
}

/// Replaces each <outline> element by a path: the SVG renderer knows neither ligatures nor vertical centring.
QString expandOutlines(QString svg) {
    static const QRegularExpression element(
        R"re(<outline face="(\w+)" x="([^"]*)" y="([^"]*)" size="([^"]*)"([^>]*)>([^<]*)</outline>)re");
    enum Group { Face = 1, X, Y, Size, Attributes, Text };
    for (auto match = element.match(svg); match.hasMatch(); match = element.match(svg)) {
        const double scale = match.captured(Size).toDouble() / kLayoutPixels;
        const QTransform place(scale, 0, 0, scale, match.captured(X).toDouble(), match.captured(Y).toDouble());
        const QString data = pathData(place.map(outline(match.captured(Face), match.captured(Text))));
        svg.replace(match.capturedStart(), match.capturedLength(),
                    QStringLiteral(R"(<path fill-rule="nonzero" d="%1"%2/>)").arg(data, match.captured(Attributes)));
    }
    return svg;
}

QImage render(QSvgRenderer& renderer, int scale) {
    QImage image(renderer.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

/// A picture that hides whatever lies beneath it is saved without alpha, so that it is drawn without blending.
QImage withoutNeedlessAlpha(const QImage& image) {
    constexpr int kOpaque = 255;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(row, row + image.width(), [](QRgb pixel) { return qAlpha(pixel) != kOpaque; })) {
            return image;
        }
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

void save(const QImage& image, const QString& path) {
    QFileInfo(path).dir().mkpath(".");
    if (!withoutNeedlessAlpha(image).save(path, "PNG")) {
        fail("cannot write " + path);
    }
}

std::vector<Picture> renderAll(const QString& listPath, const QDir& folder) {
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly)) {
        fail("cannot read " + listPath);
    }
    std::vector<Picture> pictures;
    for (const auto entry : QJsonDocument::fromJson(list.readAll()).array()) {
        const QString name = entry.toObject().value("name").toString();
        QSvgRenderer renderer(expandOutlines(entry.toObject().value("svg").toString()).toUtf8());
        if (!renderer.isValid()) {
            fail(name + " is not valid SVG");
        }
        pictures.push_back({name, render(renderer, 1)});
        save(pictures.back().image, folder.filePath(name + ".png"));
        if (entry.toObject().value("twin").toBool()) {
            save(render(renderer, 2), folder.filePath(name + "@2x.png"));
        }
    }
    return pictures;
}

QImage contactSheet(const std::vector<Picture>& pictures) {
    constexpr int kColumns = 10;
    constexpr int kCaptionHeight = 28;
    constexpr int kCaptionPixels = 11;
    constexpr QSize kCell(150, 130);
    constexpr QSize kLargest(kCell.width() - 8, kCell.height() - kCaptionHeight - 4);

    const int rows = static_cast<int>(pictures.size()) / kColumns + 1;
    QImage sheet(kCell.width() * kColumns, kCell.height() * rows, QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    QPainter painter(&sheet);
    QFont font("Roboto");
    font.setPixelSize(kCaptionPixels);
    painter.setFont(font);
    painter.setPen(Qt::white);
    int index = 0;
    for (auto [name, image] : pictures) {
        const QRect cell(QPoint(index % kColumns * kCell.width(), index / kColumns * kCell.height()), kCell);
        if (image.width() > kLargest.width() || image.height() > kLargest.height()) {
            image = image.scaled(kLargest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        painter.drawImage(cell.adjusted(0, 0, 0, -kCaptionHeight).center() - image.rect().center(), image);
        painter.drawText(cell.adjusted(0, kCell.height() - kCaptionHeight, 0, 0),
                         Qt::AlignHCenter | Qt::TextWrapAnywhere, name);
        ++index;
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    // Qt warns of a missing runtime folder, which a build machine has no need of.
    qputenv("QT_LOGGING_RULES", "default.warning=false");
    const QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    try {
        if (arguments.size() < 3) {
            fail("usage: velm-art PICTURES.json FOLDER [SHEET.png]");
        }
        const std::vector<Picture> pictures = renderAll(arguments[1], QDir(arguments[2]));
        if (arguments.size() > 3) {
            save(contactSheet(pictures), arguments[3]);
        }
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "velm-art: %s\n", error.what());
        return 1;
    }
    return 0;
}
