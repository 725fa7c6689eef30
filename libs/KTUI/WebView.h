#pragma once

#include "KTUI/View.h"

#include <optional>

namespace KTUI {

class ScrollView;
class WebLoader;
class WebPage;

/// Shows an HTML page from a file or over HTTP as rich text with images, links and a history. It runs no scripts, and
/// a page from the network can neither show nor link to a local file. Local pages take the theme's colours; those
/// from the network lie on white.
class WebView : public View {
public:
    explicit WebView(const Rect& frame = {});
    ~WebView() override;

    /// Asked before every load, the first and those of links, with the absolute URL; unset allows.
    Callback<bool(const std::string& url)> shouldStartLoad;
    /// A move within the page that is shown only finishes.
    Callback<void()> onStartLoad;
    Callback<void()> onFinishLoad;
    /// With a KTCore result code and a text for the log.
    Callback<void(int error, const std::string& description)> onFailLoad;

    /// The URL of a file; `path` is absolute and may end in "#anchor".
    static std::string fileUrl(const std::string& path);
    /// The URL of a page of the bundle, such as "faq.html#voices".
    static std::string bundleUrl(const std::string& relativePath);
    static bool isFileUrl(const std::string& url);

    /// The end of the load is told later, from the run loop.
    void load(const std::string& url);
    void stopLoading();
    bool isLoading() const { return m_loading; }
    /// The page that is shown.
    std::string url() const;
    bool canGoBack() const { return m_historyIndex > 0; }
    bool canGoForward() const { return m_historyIndex + 1 < m_history.size(); }
    void goBack();
    void goForward();

    /// Where the first link with these words lies, in the view's coordinates; empty when there is none. For tests.
    Rect linkRect(const std::string& words) const;
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }

    void layoutSubviews() override;
    std::string shownText() const override;

private:
    void follow(const std::string& link);
    /// Without an index, the page is added to the history.
    void navigate(const std::string& url, std::optional<size_t> historyIndex);
    void arrive(const std::string& url, std::optional<size_t> historyIndex);
    void loadImages();

    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<WebPage> m_page;
    std::shared_ptr<WebLoader> m_loader;
    std::vector<std::string> m_history;
    size_t m_historyIndex = 0;
    bool m_loading = false;
};

} // namespace KTUI
