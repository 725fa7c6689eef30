#include "KTPlatform/DateText.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace KTPlatform {
namespace {

/// Newer locale data puts this before AM and PM, and not every font has it.
constexpr QChar kNarrowNoBreakSpace{0x202F};

QLocale userLocale() {
    const QLocale locale = QLocale::system();
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

// Qt knows a short and a long pattern; the styles between them are the long one with fields taken out.

QString datePattern(const QLocale& locale, DateStyle style) {
    if (style == DateStyle::Short) {
        return locale.dateFormat(QLocale::ShortFormat);
    }
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    if (style != DateStyle::Full) {
        pattern.remove(QRegularExpression("^dddd[, ]*|[, ]*dddd"));
    }
    return style == DateStyle::Medium ? pattern.replace("MMMM", "MMM") : pattern;
}

QString timePattern(const QLocale& locale, DateStyle style) {
    QString pattern = locale.timeFormat(style == DateStyle::Short ? QLocale::ShortFormat : QLocale::LongFormat);
    return style == DateStyle::Medium ? pattern.remove(QRegularExpression(R"(^t+ | \(?t+\)?$)")) : pattern;
}

} // namespace

std::string dateText(std::int64_t secondsSince1970, DateStyle date, DateStyle time) {
    const QLocale locale = userLocale();
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(secondsSince1970);
    QStringList parts;
    if (date != DateStyle::None) {
        parts << locale.toString(moment, datePattern(locale, date));
    }
    if (time != DateStyle::None) {
        parts << locale.toString(moment, timePattern(locale, time));
    }
    return parts.join(' ').replace(kNarrowNoBreakSpace, ' ').toStdString();
}

} // namespace KTPlatform
