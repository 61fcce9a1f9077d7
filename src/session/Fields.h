#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <exception>

// Raised by the field readers when a message lacks a field or holds a value that cannot be
// converted. The dispatcher catches it for the one message being handled.
class ProtocolError : public std::exception
{
public:
    const char *what() const noexcept override { return "malformed server message"; }
};

namespace Fields {

// Field k (from 0) of text split at the separator; throws ProtocolError when there is no such field.
QStringView field(QStringView text, qsizetype k, QChar separator = QChar(u'\x01'));

// The numeric value of the leading part of text: blanks anywhere in the number are ignored, an
// optional sign, digits, an optional point with digits and an optional exponent; 0 when the text
// does not start with a number. Throws when the number overflows a double ("1e999"), and for a
// text that spells an infinite or undefined value ("inf", "nan"): those are failed conversions,
// never 0.
double leadingNumber(QStringView text);

// The whole text read as a decimal number (blanks around it allowed); throws when it is not one,
// or when it overflows a double.
double number(QStringView text);

// A value rounded to the nearest integer, halves to the even neighbour; throws when the result
// lies outside the 16-bit signed range.
qint16 toInt16(double value);

// Whole-number conversion of a text: number() then toInt16().
qint16 wholeNumber(QStringView text);

// "True" / "False" in any letter case, or a number (0 is false); throws on anything else.
bool boolean(QStringView text);
// The same for a text of ASCII characters only, given as its bytes, without making a string of it.
bool booleanOfAscii(QByteArrayView text);

} // namespace Fields
