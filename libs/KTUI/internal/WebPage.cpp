#include "KTUI/internal/WebPage.h"

#include "KTUI/Canvas.h"
#include "KTUI/internal/QtBridge.h"
#include "KTUI/internal/WebLoader.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>

namespace KTUI {

namespace {

QString decoded(const QByteArray& bytes) {
    return QStringDecoder(QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8))(bytes);
}

} // namespace

class WebPage::Document : public QTextDocument {
public:
    explicit Document(const WebPage& page) : m_page(page) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        const QUrl url = m_page.m_url.resolved(name);
        if (type == ImageResource) {
            return m_page.image(url);
        }
        const bool isLocal = m_page.m_url.isLocalFile() && url.isLocalFile();
        return isLocal ? decoded(WebLoader::readFile(url).bytes) : QString();
    }

private:
    const WebPage& m_page;
};

WebPage::WebPage() = default;

WebPage::~WebPage() = default;

void WebPage::setHtml(const QUrl& url, const QByteArray& bytes) {
    m_url = url;
    m_remoteImages.clear();
    const QFont font = toQt(Theme::kBodyFont);
    m_document = std::make_unique<Document>(*this);
    m_document->setDefaultFont(font);
    m_document->setDocumentMargin(Theme::kMargin);
    m_document->setUseDesignMetrics(true);
    m_document->setDefaultStyleSheet("a { color: " + toQt(url.isLocalFile() ? Theme::kLink : Theme::kPrimary).name() +
                                     "; }");
    m_document->setHtml(decoded(bytes));
    setBackgroundColor(url.isLocalFile() ? Theme::kBackground : Color::white());
    setNeedsDisplay();
}

QImage WebPage::image(const QUrl& url) const {
    QImage result;
    if (m_remoteImages.contains(url)) {
        result = m_remoteImages.at(url);
    } else if (m_url.isLocalFile() && url.isLocalFile()) {
        result = QImage::fromData(WebLoader::readFile(url).bytes);
    }
    if (result.isNull()) {
        // Given no image at all, Qt would open the name as a file, whoever wrote the page.
        result = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::transparent);
    }
    return result;
}

std::vector<QUrl> WebPage::remoteImages() const {
    std::vector<QUrl> urls;
    for (const QTextFragment& fragment : fragments()) {
        const QUrl url = m_url.resolved(QUrl(fragment.charFormat().toImageFormat().name()));
        if (fragment.charFormat().isImageFormat() && !url.isLocalFile() &&
            std::find(urls.begin(), urls.end(), url) == urls.end()) {
            urls.push_back(url);
        }
    }
    return urls;
}

void WebPage::addImage(const QUrl& url, const QByteArray& bytes) {
    m_remoteImages[url] = QImage::fromData(bytes);
    m_document->markContentsDirty(0, m_document->characterCount());
    setNeedsDisplay();
}

std::vector<QTextFragment> WebPage::fragments() const {
    std::vector<QTextFragment> all;
    for (QTextBlock block = m_document ? m_document->begin() : QTextBlock(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            all.push_back(part.fragment());
        }
    }
    return all;
}

Rect WebPage::characterRect(int position) const {
    const QTextBlock block = m_document->findBlock(position);
    const QPointF origin = m_document->documentLayout()->blockBoundingRect(block).topLeft();
    const int offset = position - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(offset);
    if (!line.isValid()) {
        return {origin.x(), origin.y(), 0, 0};
    }
    const qreal left = line.cursorToX(offset);
    return {origin.x() + left, origin.y() + line.y(), line.cursorToX(offset + 1) - left, line.height()};
}

std::optional<float> WebPage::anchorTop(const QString& name) const {
    for (const QTextFragment& fragment : fragments()) {
        if (fragment.charFormat().anchorNames().contains(name)) {
            return characterRect(fragment.position()).y;
        }
    }
    return std::nullopt;
}

Rect WebPage::linkRect(const QString& words) const {
    for (const QTextFragment& fragment : fragments()) {
        if (!fragment.charFormat().anchorHref().isEmpty() && fragment.text().contains(words)) {
            return characterRect(fragment.position() + static_cast<int>(fragment.text().indexOf(words)));
        }
    }
    return {};
}

std::string WebPage::plainText() const {
    return m_document ? m_document->toPlainText().toStdString() : std::string();
}

Size WebPage::sizeThatFits(Size limit) const {
    if (!m_document) {
        return {};
    }
    if (m_document->textWidth() != limit.width) {
        m_document->setTextWidth(limit.width);
    }
    return {std::floor(m_document->size().width()), std::ceil(m_document->size().height())};
}

void WebPage::draw(Canvas& canvas, const Rect&) {
    if (!m_document) {
        return;
    }
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, toQt(m_url.isLocalFile() ? Theme::kText : Theme::kDarkText));
    context.clip = canvas.painter().clipBoundingRect();
    m_document->documentLayout()->draw(&canvas.painter(), context);
}

void WebPage::touchesEnded(const TouchEvent& event) {
    if (!m_document || event.first().tapCount == 0) {
        return;
    }
    const QString link = m_document->documentLayout()->anchorAt(toQt(event.first().locationIn(*this)));
    if (!link.isEmpty()) {
        notify(onLink, link.toStdString());
    }
}

} // namespace KTUI
