#include "KTUI/Font.h"

#include "KTUI/internal/QtBridge.h"
#include "KTUI/internal/TextBlock.h"

#include <QFontMetricsF>

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace KTUI {

Font Font::named(std::string_view typeface, float size) {
    const QString name = toQt(typeface);
    const auto has = [&](const char* word) { return name.contains(QLatin1String(word), Qt::CaseInsensitive); };
    const Weight weight = has("bold") ? Weight::Bold : has("medium") ? Weight::Medium : Weight::Regular;
    return {size, weight, has("italic") || has("oblique")};
}

namespace {

struct Metrics {
    float lineHeight;
    float ascent;
};

/// Each is asked for many times while screens are laid out, at the few sizes that text is drawn at.
Metrics metricsOf(const Font& font) {
    static std::mutex mutex;
    static std::map<std::tuple<long, Font::Weight, bool>, Metrics> known;
    const auto key = std::tuple(std::lround(font.size), font.weight, font.italic);
    std::unique_lock lock(mutex);
    if (const auto found = known.find(key); found != known.end()) {
        return found->second;
    }
    lock.unlock();
    const QFontMetricsF measured(toQt(font));
    const Metrics metrics{std::ceil(static_cast<float>(measured.height())), static_cast<float>(measured.ascent())};
    lock.lock();
    known.emplace(key, metrics);
    return metrics;
}

} // namespace

float Font::lineHeight() const {
    return metricsOf(*this).lineHeight;
}

float Font::ascent() const {
    return metricsOf(*this).ascent;
}

Size Font::measure(std::string_view text) const {
    return TextBlock(text, *this, {kUnlimited, 0}, LineBreak::Clip).size();
}

Size Font::measure(std::string_view text, Size limit, LineBreak lineBreak) const {
    return TextBlock(text, *this, limit, lineBreak).size();
}

} // namespace KTUI
