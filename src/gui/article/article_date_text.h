#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <ctime>
#include <optional>
#include <string>

namespace kestrova {

// An article's date as the list shows it, in the user's locale: the time only for today,
// day and month with the time for this year, the short date before. A date the program
// cannot read shows its stored text as it is.
QString ListDateText(std::optional<std::time_t> moment, const std::string& stored,
                     const QDateTime& now, const QLocale& locale);

// The full date and time, for the article page and the list's tool tip.
QString LongDateText(std::optional<std::time_t> moment, const std::string& stored,
                     const QLocale& locale);

// The locale's short date format without the year ("dd.MM.yy" gives "dd.MM.", "M/d/yy"
// gives "M/d").
QString DayMonthFormat(const QLocale& locale);

}  // namespace kestrova
