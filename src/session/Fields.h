#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>

#include <optional>

// The reading rules of the fields of the server's messages. Each conversion gives nothing when the
// text cannot be converted; the handler of the message then skips the rest of that message.
namespace Fields {

// The numeric value of the leading part of text: blanks anywhere in the number are ignored, an
// optional sign, digits, an optional point with digits and an optional exponent; 0 when the text
// does not start with a number. Nothing when the number overflows a double ("1e999"), and for a
// text that spells an infinite or undefined value ("inf", "nan"): those are failed conversions,
// never 0.
std::optional<double> leadingNumber(QStringView text);

// The whole text read as a decimal number (blanks around it allowed); nothing when it is not one,
// or when it overflows a double.
std::optional<double> number(QStringView text);

// A value rounded to the nearest integer, halves to the even neighbour; nothing when the result
// lies outside the 16-bit signed range.
std::optional<qint16> toInt16(double value);

// Whole-number conversion of a text: number() then toInt16().
std::optional<qint16> wholeNumber(QStringView text);

// "True" / "False" in any letter case, or a number (0 is false); nothing for anything else.
std::optional<bool> boolean(QStringView text);
// The same for a text of ASCII characters only, given as its bytes, without making a string of it.
std::optional<bool> booleanOfAscii(QByteArrayView text);

} // namespace Fields
