#pragma once

#include "KTUI/View.h"

#include <QImage>
#include <QTextFragment>
#include <QUrl>

#include <map>
#include <optional>

class QTextDocument;

namespace KTUI {

/// The rich text of a web view, as tall as it needs to be.
class WebPage : public View {
public:
    WebPage();
    ~WebPage() override;

    /// With the link as the page wrote it.
    Callback<void(const std::string& link)> onLink;

    void setHtml(const QUrl& url, const QByteArray& bytes);
    const QUrl& url() const { return m_url; }
    /// The images that a page from the network still waits for.
    std::vector<QUrl> remoteImages() const;
    void addImage(const QUrl& url, const QByteArray& bytes);

    std::optional<float> anchorTop(const QString& name) const;
    Rect linkRect(const QString& words) const;
    std::string plainText() const;

    /// Breaks the lines anew for the limit's width.
    Size sizeThatFits(Size limit) const override;
    void draw(Canvas& canvas, const Rect& bounds) override;
    void touchesEnded(const TouchEvent& event) override;

private:
    class Document;

    std::vector<QTextFragment> fragments() const;
    Rect characterRect(int position) const;
    QImage image(const QUrl& url) const;

    QUrl m_url;
    std::map<QUrl, QImage> m_remoteImages;
    std::unique_ptr<QTextDocument> m_document;
};

} // namespace KTUI
