#include "KTUI/WebView.h"

#include "KTCore/Errors.h"
#include "KTPlatform/Storage.h"
#include "KTUI/Resources.h"
#include "KTUI/ScrollView.h"
#include "KTUI/internal/QtBridge.h"
#include "KTUI/internal/WebLoader.h"
#include "KTUI/internal/WebPage.h"

namespace KTUI {

namespace {

std::string toText(const QUrl& url) {
    return url.toEncoded().toStdString();
}

} // namespace

WebView::WebView(const Rect& frame)
    : View(frame), m_scrollView(add<ScrollView>(bounds())), m_page(m_scrollView->add<WebPage>()),
      m_loader(std::make_shared<WebLoader>()) {
    m_scrollView->setAutoresizingMask(FlexibleSize);
    m_scrollView->setOwner(this);
    m_page->onLink = [this](const std::string& link) { follow(link); };
}

WebView::~WebView() = default;

std::string WebView::fileUrl(const std::string& path) {
    const size_t mark = path.find('#', path.rfind('/') + 1);
    QUrl url = QUrl::fromLocalFile(toQt(path.substr(0, mark)));
    if (mark != std::string::npos) {
        url.setFragment(toQt(path.substr(mark + 1)));
    }
    return toText(url);
}

std::string WebView::bundleUrl(const std::string& relativePath) {
    const std::string file = relativePath.substr(0, relativePath.find('#'));
    const std::string found = findResource(file);
    const std::string path = found.empty() ? KTPlatform::Storage::bundleDirectory() + '/' + file : found;
    return fileUrl(path + relativePath.substr(file.size()));
}

bool WebView::isFileUrl(const std::string& url) {
    return QUrl(toQt(url)).isLocalFile();
}

std::string WebView::url() const {
    return m_history.empty() ? std::string() : m_history[m_historyIndex];
}

void WebView::load(const std::string& url) {
    navigate(url, std::nullopt);
}

void WebView::follow(const std::string& link) {
    const QUrl target = m_page->url().resolved(QUrl(toQt(link)));
    if (!target.isLocalFile() || m_page->url().isLocalFile()) {
        load(toText(target));
    }
}

void WebView::goBack() {
    if (canGoBack()) {
        navigate(std::string(m_history[m_historyIndex - 1]), m_historyIndex - 1);
    }
}

void WebView::goForward() {
    if (canGoForward()) {
        navigate(std::string(m_history[m_historyIndex + 1]), m_historyIndex + 1);
    }
}

void WebView::stopLoading() {
    m_loader->cancel();
    m_loading = false;
}

void WebView::navigate(const std::string& url, std::optional<size_t> historyIndex) {
    if (shouldStartLoad && !notify(shouldStartLoad, url)) {
        return;
    }
    const QUrl target(toQt(url));
    const bool staysOnPage = !m_history.empty() && !m_loading && target.matches(m_page->url(), QUrl::RemoveFragment) &&
                             (target.hasFragment() || historyIndex);
    if (staysOnPage) {
        arrive(url, historyIndex);
        return;
    }
    stopLoading();
    m_loading = true;
    m_loader->fetch({target}, guard([this, historyIndex](const WebLoader::Resource& page) {
                        m_loading = false;
                        if (page.error != KTCore::ERROR_NONE) {
                            notify(onFailLoad, page.error, page.description);
                            return;
                        }
                        m_page->setHtml(page.url, page.bytes);
                        loadImages();
                        arrive(toText(page.url), historyIndex);
                    }));
    notify(onStartLoad);
}

void WebView::loadImages() {
    const std::vector<QUrl> urls = m_page->remoteImages();
    if (urls.empty()) {
        return;
    }
    m_loader->fetch(urls, guard([this, urls, next = std::make_shared<size_t>(0)](const WebLoader::Resource& image) {
                        m_page->addImage(urls[(*next)++], image.bytes);
                        setNeedsLayout();
                    }));
}

void WebView::arrive(const std::string& url, std::optional<size_t> historyIndex) {
    if (historyIndex && *historyIndex < m_history.size()) {
        m_historyIndex = *historyIndex;
    } else if (url != this->url()) {
        m_history.resize(std::min(m_history.size(), m_historyIndex + 1));
        m_history.push_back(url);
        m_historyIndex = m_history.size() - 1;
    }
    layoutSubviews();
    const float top = m_page->anchorTop(QUrl(toQt(url)).fragment()).value_or(0);
    m_scrollView->setContentOffset(m_scrollView->clampedOffset({0, top}));
    notify(onFinishLoad);
}

Rect WebView::linkRect(const std::string& words) const {
    const Rect rect = m_page->linkRect(toQt(words));
    return rect.isEmpty() ? Rect() : convertFrom(rect, m_page.get());
}

void WebView::layoutSubviews() {
    const Size text = m_page->sizeThatFits(size());
    const Size page(std::max(text.width, width()), std::max(text.height, height()));
    m_page->setFrame({{}, page});
    m_scrollView->setContentSize(page);
}

std::string WebView::shownText() const {
    return m_page->plainText();
}

} // namespace KTUI
