/*
 * Turns an article's time into display text for the list and the article page, falling back to the
 * stored text when there is no time. ListDateText compares the local date with today's to pick a
 * form, and uses DayMonthFormat for dates within this year.
 */
#include "gui/article/article_date_text.h"

#include <QRegularExpression>

#include "gui/widgets/qt_text.h"

namespace kestrova {

QString DayMonthFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // The year with the separator that joins it to the rest; a German "dd.MM." keeps its
    // closing dot, as Germans write day and month.
    static const QRegularExpression year("[^dMy]*y+[^dMy]*");
    const QRegularExpressionMatch match = year.match(format);
    if (!match.hasMatch()) {
        return format;
    }
    // The year is cut together with its separators, keeping at most one. For example, "dd.MM.yy"
    // matches ".yy" at the end and keeps the dot, giving "dd.MM."; "M/d/yy" keeps nothing, giving
    // "M/d"; "yyyy-MM-dd" matches "yyyy-" at the start, giving "MM-dd".
    const bool atEnd = match.capturedEnd() == format.size();
    const QString around = match.captured().remove('y');
    QString keep;
    if (atEnd && around.startsWith('.')) {
        keep = ".";
    } else if (!atEnd && match.capturedStart() > 0) {
        keep = around.left(1);  // between day and month: one separator stays
    }
    format.replace(match.capturedStart(), match.capturedLength(), keep);
    return format.trimmed();
}

QString ListDateText(std::optional<std::time_t> moment, const std::string& stored,
                     const QDateTime& now, const QLocale& locale) {
    if (!moment) {
        return ToQString(stored);
    }
    const QDateTime when = QDateTime::fromSecsSinceEpoch(*moment).toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QString time = locale.toString(when.time(), QLocale::ShortFormat);
    if (when.date() == today) {
        return time;
    }
    // Only the year is compared here, so a date from last year shows in full even when it was
    // yesterday.
    if (when.date().year() == today.year()) {
        return locale.toString(when.date(), DayMonthFormat(locale)) + " " + time;
    }
    return locale.toString(when.date(), QLocale::ShortFormat);
}

QString LongDateText(std::optional<std::time_t> moment, const std::string& stored,
                     const QLocale& locale) {
    if (!moment) {
        return ToQString(stored);
    }
    return locale.toString(QDateTime::fromSecsSinceEpoch(*moment).toLocalTime(),
                           QLocale::LongFormat);
}

}  // namespace kestrova
