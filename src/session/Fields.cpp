#include "session/Fields.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Fields {
namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads a decimal number from the start of text into a plain ASCII form for conversion.
// Returns the count of characters used, 0 when no digit was found.
qsizetype scanNumber(QStringView text, bool skipInnerBlanks, QByteArray &out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skip = [&] {
        while (skipInnerBlanks && i < n && isBlank(text[i]))
            ++i;
    };
    skip();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        out += char(text[i].unicode());
        ++i;
        skip();
    }
    bool digits = false;
    while (i < n && isDigit(text[i])) {
        out += char(text[i].unicode());
        digits = true;
        ++i;
        skip();
    }
    if (i < n && text[i] == u'.') {
        out += '.';
        ++i;
        skip();
        while (i < n && isDigit(text[i])) {
            out += char(text[i].unicode());
            digits = true;
            ++i;
            skip();
        }
    }
    if (!digits)
        return 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        QByteArray exponent("e");
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exponent += char(text[j++].unicode());
        bool expDigits = false;
        while (j < n && isDigit(text[j])) {
            exponent += char(text[j++].unicode());
            expDigits = true;
        }
        if (expDigits) {
            out += exponent;
            i = j;
        }
    }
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
std::optional<double> plainInteger(QStringView text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+'))
        ++i;
    const qsizetype digits = text.size() - i;
    if (digits < 1 || digits > 15)
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return negative ? -double(value) : double(value);
}

// Digits at the very start of a text (up to 15), followed by nothing a number could go on with:
// the common leading number, which converts exactly without the general reader.
std::optional<double> leadingPlainInteger(QStringView text)
{
    qint64 value = 0;
    qsizetype i = 0;
    for (; i < text.size() && i <= 15 && isDigit(text[i]); ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    if (i == 0 || i > 15)
        return std::nullopt;
    if (i < text.size()) {
        const QChar c = text[i];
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
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && isBlank(text[i]))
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

std::optional<double> number(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (const std::optional<double> whole = plainInteger(trimmed))
        return whole;
    QByteArray ascii;
    const qsizetype used = scanNumber(trimmed, false, ascii);
    if (used == 0 || used != trimmed.size())
        return std::nullopt;
    return toDouble(ascii);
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
    const QStringView trimmed = text.trimmed();
    if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<double> value = number(trimmed);
    return value ? std::optional<bool>(*value != 0.0) : std::nullopt;
}

} // namespace Fields
