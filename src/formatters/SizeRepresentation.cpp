/*
 * Writes byte counts as KB, MB or GB text in a locale's digits. The size function scales the count
 * and picks the unit; the number is then rounded on its decimal string instead of in binary,
 * trimmed of trailing zeros and translated digit by digit.
 */
#include "formatters/SizeRepresentation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace quorvel {

namespace formatting {

namespace {

// Adds one unit in the last place of a string of decimal digits.
void incrementDigits(std::string& digits)
{
    // The carry runs leftwards through nines: "199" becomes "200", while "99" becomes "100", one
    // digit longer.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

QString localDigits(const std::string& digits, const QLocale& locale)
{
    const QString zero = locale.zeroDigit();
    if (zero == QLatin1String("0"))
        return QString::fromLatin1(digits);
    // Going digit by digit keeps leading zeros, as in the fraction "05", and brings in no group
    // separators.
    QString text;
    for (char d : digits)
        text += locale.toString(d - '0'); // one digit: the locale's own
    return text;
}

} // namespace

QString precisionText(double number, int precision, const QLocale& locale)
{
    if (!std::isfinite(number))
        return locale.toString(number);
    precision = std::max(precision, 0);

    // Rounding works on the shortest decimal form, as people read the number: 1.005 rounds to 1.01.
    char buffer[400];
    const auto [end, error]
        = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number), std::chars_format::fixed);
    if (error != std::errc())
        return locale.toString(number, 'f', precision);
    const std::string decimal(buffer, end);
    const auto point = decimal.find('.');
    const std::string whole = decimal.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : decimal.substr(point + 1);

    const bool roundsUp = fraction.size() > std::size_t(precision) && fraction[std::size_t(precision)] >= '5';
    // Cuts or pads to exactly precision digits, so "5" becomes "50" at precision 2 and the split
    // below can count from the right.
    fraction.resize(std::size_t(precision), '0');
    std::string digits = whole + fraction; // the number times 10^precision, cut
    if (roundsUp)
        incrementDigits(digits);

    // Counting from the right lets a carry reach the whole part: 9.999 at precision 2 goes from
    // "999" to "1000", then "10" and "00", and reads "10".
    std::string intPart = digits.substr(0, digits.size() - std::size_t(precision));
    std::string fracPart = digits.substr(digits.size() - std::size_t(precision));
    while (!fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
    const bool isZero = fracPart.empty() && intPart.find_first_not_of('0') == std::string::npos;

    // A negative count that rounds to zero reads "0", not "-0".
    QString text = number < 0 && !isZero ? locale.negativeSign() : QString();
    text += localDigits(intPart, locale);
    if (!fracPart.empty())
        text += locale.decimalPoint() + localDigits(fracPart, locale);
    return text;
}

} // namespace formatting

QString toSizeRepresentation(std::int64_t byteCount, const QLocale& locale)
{
    // Each step divides only from 1024 up, so 1536 bytes give "1.5 KB". GB is the last unit: 2^40
    // bytes read "1024 GB".
    const double k = double(byteCount) / 1024.0;
    const double m = k >= 1024.0 ? k / 1024.0 : k;
    const double g = m >= 1024.0 ? m / 1024.0 : m;
    const char* unit = m >= 1024.0 ? "GB" : k >= 1024.0 ? "MB" : "KB";
    return formatting::precisionText(g, 2, locale) + QLatin1Char(' ') + QLatin1String(unit);
}

} // namespace quorvel
