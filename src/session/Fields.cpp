#include "session/Fields.h"

#include <QByteArray>
#include <QLatin1StringView>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Fields {
namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The character at i of a text, of either kind the readers take.
char16_t at(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char16_t at(QLatin1StringView text, qsizetype i)
{
    return char16_t(uchar(text[i].toLatin1()));
}

// A number's digits beyond the first KeptDigits significant ones are not written out: a digit 1
// after those stands for them when any of them is not 0, and the exponent makes up for the
// places they held. A conversion that rounds correctly reads the same double from that as from
// every digit (the toolkit's own does the same beyond 772 digits; no double needs more than
// 767), so a number of millions of digits costs one look at each, not a copy and a conversion.
constexpr qsizetype KeptDigits = 800;
// An exponent past this is past the range of any double either way; a larger one counts as it.
constexpr qint64 ExponentLimit = Q_INT64_C(1000000000000);

// Reads a decimal number from the start of text into a plain ASCII form for conversion: an
// optional sign, the significant digits (at most KeptDigits, and the digit that stands for the
// rest) as a whole number, and the power of ten it is to be taken by ("-12" "345" "e-2" for
// -3.45). Returns the count of characters used, 0 when no digit was found.
template <typename Text>
qsizetype scanNumber(Text text, bool skipInnerBlanks, QByteArray &out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skip = [&] {
        while (skipInnerBlanks && i < n && isBlank(at(text, i)))
            ++i;
    };
    bool digits = false;
    qsizetype kept = 0;
    bool restNotZero = false; // a digit left out is not 0
    qint64 exponent = 0;      // the power of ten the kept digits are taken by
    auto digit = [&](char16_t c, bool fraction) {
        digits = true;
        if (kept == 0 && c == u'0') {
            // A leading zero holds a place only after the point.
            if (fraction)
                --exponent;
        } else if (kept < KeptDigits) {
            out += char(c);
            ++kept;
            if (fraction)
                --exponent;
        } else {
            restNotZero = restNotZero || c != u'0';
            if (!fraction)
                ++exponent;
        }
    };
    // The digits of a part (before or after the point). Where no blank can come between them, a
    // run that writes nothing (leading zeros, digits past those kept) goes by in a loop of its own.
    auto part = [&](bool fraction) {
        while (i < n && isDigit(at(text, i))) {
            const qsizetype from = i;
            if (!skipInnerBlanks && kept == 0 && at(text, i) == u'0') {
                while (i < n && at(text, i) == u'0')
                    ++i;
                digits = true;
                if (fraction)
                    exponent -= i - from;
            } else if (!skipInnerBlanks && kept >= KeptDigits) {
                bool notZero = false;
                for (; i < n && isDigit(at(text, i)); ++i)
                    notZero |= at(text, i) != u'0';
                restNotZero = restNotZero || notZero;
                if (!fraction)
                    exponent += i - from;
            } else {
                digit(at(text, i), fraction);
                ++i;
                skip();
            }
        }
    };

    skip();
    if (i < n && (at(text, i) == u'+' || at(text, i) == u'-')) {
        out += char(at(text, i));
        ++i;
        skip();
    }
    part(false);
    if (i < n && at(text, i) == u'.') {
        ++i;
        skip();
        part(true);
    }
    if (!digits)
        return 0;
    if (i < n && (at(text, i) == u'e' || at(text, i) == u'E')) {
        qsizetype j = i + 1;
        const bool negative = j < n && at(text, j) == u'-';
        if (j < n && (at(text, j) == u'+' || at(text, j) == u'-'))
            ++j;
        qint64 value = 0;
        bool expDigits = false;
        while (j < n && isDigit(at(text, j))) {
            value = std::min(value * 10 + (at(text, j) - u'0'), ExponentLimit);
            expDigits = true;
            ++j;
        }
        if (expDigits) {
            exponent += negative ? -value : value;
            i = j;
        }
    }
    if (kept == 0) {
        out += '0'; // zero, whatever its exponent
        return i;
    }
    if (restNotZero) {
        out += '1';
        --exponent;
    }
    if (exponent != 0)
        out += 'e' + QByteArray::number(exponent);
    return i;
}

// Whether a number that the conversion refused lies below the range of a double (it then reads as
// 0) rather than above it. The number is in the form scanNumber writes.
bool belowRange(const QByteArray &ascii)
{
    qsizetype i = 0;
    if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-'))
        ++i;
    // The decimal exponent of the first significant digit.
    qint64 magnitude = 0;
    bool significant = false;
    bool fraction = false;
    for (; i < ascii.size() && ascii[i] != 'e'; ++i) {
        if (ascii[i] == '.') {
            fraction = true;
        } else if (!significant && ascii[i] == '0') {
            if (fraction)
                --magnitude;
        } else {
            significant = true;
            if (!fraction)
                ++magnitude;
        }
    }
    if (!significant)
        return true; // zero, whatever its exponent
    if (i < ascii.size()) {
        ++i; // the 'e'
        const bool negative = i < ascii.size() && ascii[i] == '-';
        if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-'))
            ++i;
        while (i < ascii.size() && ascii[i] == '0')
            ++i;
        // Beyond twelve digits the exponent is out of any range; its sign alone decides.
        const qint64 exponent = ascii.size() - i > 12 ? Q_INT64_C(1000000000000) : ascii.mid(i).toLongLong();
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude < 0;
}

// QByteArray::toDouble is independent of the C locale, unlike strtod. A number too small for a
// double reads as 0; one too large is nothing.
std::optional<double> toDouble(const QByteArray &ascii)
{
    bool parsed = false;
    const double v = ascii.toDouble(&parsed);
    if (!parsed)
        return belowRange(ascii) ? std::optional<double>(0.0) : std::nullopt;
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// A plain whole number: an optional sign and up to 15 digits, nothing else. Such a text is by far
// the most common number on the wire and converts exactly without the general reader.
template <typename Text>
std::optional<double> plainInteger(Text text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && at(text, 0) == u'-';
    if (!text.isEmpty() && (at(text, 0) == u'-' || at(text, 0) == u'+'))
        ++i;
    const qsizetype digits = text.size() - i;
    if (digits < 1 || digits > 15)
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(at(text, i)))
            return std::nullopt;
        value = value * 10 + (at(text, i) - u'0');
    }
    return negative ? -double(value) : double(value);
}

// Digits at the very start of a text (up to 15), followed by nothing a number could go on with:
// the common leading number, which converts exactly without the general reader.
std::optional<double> leadingPlainInteger(QStringView text)
{
    qint64 value = 0;
    qsizetype i = 0;
    for (; i < text.size() && i <= 15 && isDigit(at(text, i)); ++i)
        value = value * 10 + (at(text, i) - u'0');
    if (i == 0 || i > 15)
        return std::nullopt;
    if (i < text.size()) {
        const char16_t c = at(text, i);
        if (isDigit(c) || isBlank(c) || c == u'.' || c == u'e' || c == u'E')
            return std::nullopt;
    }
    return double(value);
}

// "inf", "infinity" or "nan" after blanks and a sign: what a general number reader takes for an
// infinite or undefined value. No reading here accepts them as numbers.
bool startsWithEndlessValue(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(at(text, i)))
        ++i;
    if (i < text.size() && (at(text, i) == u'+' || at(text, i) == u'-'))
        ++i;
    while (i < text.size() && isBlank(at(text, i)))
        ++i;
    const QStringView rest = text.sliced(i);
    return rest.startsWith(u"inf", Qt::CaseInsensitive) || rest.startsWith(u"nan", Qt::CaseInsensitive);
}

} // namespace

std::optional<double> leadingNumber(QStringView text)
{
    if (const std::optional<double> whole = leadingPlainInteger(text))
        return whole;
    QByteArray ascii;
    if (scanNumber(text, true, ascii) == 0) {
        if (startsWithEndlessValue(text))
            return std::nullopt;
        return 0.0;
    }
    return toDouble(ascii); // nothing beyond the range of a double
}

namespace {

// A trimmed text read whole as a number.
template <typename Text>
std::optional<double> wholeText(Text trimmed)
{
    if (const std::optional<double> whole = plainInteger(trimmed))
        return whole;
    QByteArray ascii;
    const qsizetype used = scanNumber(trimmed, false, ascii);
    if (used == 0 || used != trimmed.size())
        return std::nullopt;
    return toDouble(ascii);
}

// A trimmed text read as a truth value.
template <typename Text>
std::optional<bool> truthOf(Text trimmed)
{
    if (trimmed.compare(QLatin1StringView("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1StringView("False"), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<double> value = wholeText(trimmed);
    return value ? std::optional<bool>(*value != 0.0) : std::nullopt;
}

} // namespace

std::optional<double> number(QStringView text)
{
    return wholeText(text.trimmed());
}

std::optional<qint16> toInt16(double value)
{
    const double rounded = std::nearbyint(value); // default rounding mode: halves to even
    if (!(rounded >= std::numeric_limits<qint16>::min() && rounded <= std::numeric_limits<qint16>::max()))
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

std::optional<qint16> wholeNumber(QStringView text)
{
    const std::optional<double> value = number(text);
    return value ? toInt16(*value) : std::nullopt;
}

std::optional<bool> boolean(QStringView text)
{
    return truthOf(text.trimmed());
}

std::optional<bool> booleanOfAscii(QByteArrayView text)
{
    // The bytes' own trimming takes the same ASCII characters for blanks as a string's.
    return truthOf(QLatin1StringView(text.trimmed()));
}

} // namespace Fields
