// The reading rules that every handler of the server's messages uses: field k, the leading number,
// the whole-number conversion and the Boolean conversion.

#include "session/Fields.h"
#include "support/TestMain.h"

#include <QTest>

#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {
// Checks how Fields turns text into doubles, 16-bit whole numbers and Booleans, and where such a
// conversion must fail instead of giving a value. The test functions work in pairs: a _data
// function fills a table of texts and expected results, and Qt Test then runs the function of the
// same name once per row. An empty std::optional stands for a failed conversion, so a result of 0
// and a failure stay distinct. The last pair repeats the number and Boolean reads on very long
// texts, where cutting digits or wrapping an exponent would show. The rows share no state, so
// their order does not matter.
constexpr QChar F = u'\x01';
}

// Q_OBJECT in a source file needs the .moc include at the end of the file; without it the class's
// meta-object code is not compiled in.
class FieldsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the slots by name: X_data runs first and is not a test itself. Renaming one of
    // a pair without the other leaves QFETCH without its columns.
    void leadingNumber_data();
    void leadingNumber();
    void leadingNumberFails_data();
    void leadingNumberFails();
    void wholeNumber_data();
    void wholeNumber();
    void boolean_data();
    void boolean();
    void longNumbers_data();
    void longNumbers();
};

// Covers the lenient read: blanks are skipped even between digits, the number ends at the first
// character that cannot continue it, and a text without a number gives 0, not a failure.
void FieldsTest::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("plain") << u"42"_s << 42.0;
    QTest::newRow("leading blanks") << u"   42"_s << 42.0;
    QTest::newRow("blanks inside the number") << u"1 2 3"_s << 123.0;
    QTest::newRow("tab inside the number") << u"1\t5"_s << 15.0;
    // The blank does not end the number, the letter does: without its blank the text is
    // "12seconds", which gives 12.
    QTest::newRow("text after the number") << u"12 seconds"_s << 12.0;
    QTest::newRow("letters right after the digits") << u"7abc"_s << 7.0;
    QTest::newRow("no number") << u"abc"_s << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("only blanks") << u"   "_s << 0.0;
    QTest::newRow("negative") << u"-5"_s << -5.0;
    QTest::newRow("blank after the sign") << u"- 5"_s << -5.0;
    QTest::newRow("plus sign") << u"+4"_s << 4.0;
    QTest::newRow("sign alone") << u"-"_s << 0.0;
    // A second sign cannot continue the number, so no digit is reached and the result is 0, not 5
    // or -5.
    QTest::newRow("two signs") << u"--5"_s << 0.0;
    QTest::newRow("decimal") << u"3.75"_s << 3.75;
    QTest::newRow("point first") << u".5"_s << 0.5;
    QTest::newRow("second point ends it") << u"1.2.3"_s << 1.2;
    QTest::newRow("exponent") << u"2e3"_s << 2000.0;
    // An "e" counts as an exponent only when digits follow; otherwise the number ends before it.
    QTest::newRow("e without digits is text") << u"2e"_s << 2.0;
    QTest::newRow("number after text is not leading") << u"x5"_s << 0.0;
    // The separator must not be skipped as a blank is, or the 9 and the 8 of two fields would join
    // into 98.
    QTest::newRow("field separator ends it") << (u"9"_s + F + u"8"_s) << 9.0;
    // Underflow and overflow are treated differently: 1e-999 is a valid 0, while 1e999 is a failed
    // conversion.
    QTest::newRow("far too small for a double is 0") << u"1e-999"_s << 0.0;
    QTest::newRow("a word starting like inf is no number") << u"in 5"_s << 0.0;
    QTest::newRow("leading zeros") << u"007"_s << 7.0;
    QTest::newRow("fifteen digits") << u"123456789012345"_s << 123456789012345.0;
    // The text is 2^53 + 1, halfway between the doubles ending in 992 and 994; the tie goes to the
    // even one, 992.
    QTest::newRow("sixteen digits") << u"9007199254740993"_s << 9007199254740992.0;
    // This value is above the largest signed 64-bit integer, 9223372036854775807, so gathering the
    // digits in one would overflow.
    QTest::newRow("twenty digits, then text") << u"12345678901234567890x"_s << 12345678901234567890.0;
    QTest::newRow("digits, a blank, digits") << (u"12 3"_s + F) << 123.0;
    QTest::newRow("digits, then a point") << u"12.5x"_s << 12.5;
    QTest::newRow("digits, then an exponent") << u"12E2"_s << 1200.0;
}

void FieldsTest::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // Comparing optionals uses the exact == of double, not the fuzzy comparison QCOMPARE applies
    // to bare doubles, so a result one rounding step off fails. It also tells a value of 0 from an
    // empty result.
    QCOMPARE(Fields::leadingNumber(text), std::optional<double>(expected));
}

// A number too large for a double, and the texts a general reader takes for an infinite or
// undefined value, are failed conversions: never 0, never infinite.
void FieldsTest::leadingNumberFails_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("overflowing exponent") << u"1e999"_s;
    QTest::newRow("overflowing after text") << u"1e999 seconds"_s;
    // The largest finite double is about 1.8e308, so the exponent 308 alone does not decide: 1e308
    // still fits, 2e308 does not.
    QTest::newRow("negative overflow") << u"-2e308"_s;
    QTest::newRow("400 digits") << QString(400, u'9');
    QTest::newRow("inf") << u"inf"_s;
    QTest::newRow("Infinity with a sign") << u" -Infinity"_s;
    QTest::newRow("nan") << u"NaN"_s;
}

void FieldsTest::leadingNumberFails()
{
    QFETCH(QString, text);
    QCOMPARE(Fields::leadingNumber(text), std::nullopt);
}

// Covers the strict read: the whole text must be one number, with blanks allowed only around it.
// It is rounded to the nearest integer, ties to the even one, and must then fit a qint16.
void FieldsTest::wholeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Held as int so the rows can use plain literals. The 0 in the rows marked false is only a
    // filler and is not compared.
    QTest::addColumn<int>("expected");

    QTest::newRow("plain") << u"95"_s << true << 95;
    QTest::newRow("zero") << u"0"_s << true << 0;
    QTest::newRow("negative") << u"-17"_s << true << -17;
    QTest::newRow("plus sign") << u"+5"_s << true << 5;
    QTest::newRow("blanks around") << u" 7 "_s << true << 7;
    QTest::newRow("rounds down") << u"2.4"_s << true << 2;
    QTest::newRow("rounds up") << u"2.6"_s << true << 3;
    QTest::newRow("half to even, down") << u"2.5"_s << true << 2;
    QTest::newRow("half to even, up") << u"3.5"_s << true << 4;
    QTest::newRow("half to even, zero") << u"0.5"_s << true << 0;
    QTest::newRow("half to even, 1.5") << u"1.5"_s << true << 2;
    QTest::newRow("negative half to even") << u"-2.5"_s << true << -2;
    QTest::newRow("negative half to even, odd") << u"-3.5"_s << true << -4;
    QTest::newRow("exponent") << u"1e3"_s << true << 1000;
    QTest::newRow("largest") << u"32767"_s << true << 32767;
    QTest::newRow("rounds down to the largest") << u"32767.4"_s << true << 32767;
    // The range applies after rounding: 32767.5 ties to the even 32768, which no longer fits,
    // while 32767.4 becomes 32767 and does.
    QTest::newRow("rounds up past the largest") << u"32767.5"_s << false << 0;
    QTest::newRow("one past the largest") << u"32768"_s << false << 0;
    QTest::newRow("smallest") << u"-32768"_s << true << -32768;
    // The tie lies between -32769 and -32768; the even -32768 wins and is in range, though the
    // text itself is below it.
    QTest::newRow("half below the smallest rounds to it") << u"-32768.5"_s << true << -32768;
    QTest::newRow("one below the smallest") << u"-32769"_s << false << 0;
    QTest::newRow("huge") << u"1e30"_s << false << 0;
    QTest::newRow("word") << u"abc"_s << false << 0;
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("only blanks") << u"  "_s << false << 0;
    QTest::newRow("text after the digits") << u"12abc"_s << false << 0;
    // leadingNumber() joins digits across blanks, but here a blank inside the number makes the
    // conversion fail.
    QTest::newRow("blank inside") << u"1 2"_s << false << 0;
    QTest::newRow("sign alone") << u"-"_s << false << 0;
    QTest::newRow("point alone") << u"."_s << false << 0;
    QTest::newRow("overflowing a double") << u"1e999"_s << false << 0;
    QTest::newRow("inf") << u"inf"_s << false << 0;
    QTest::newRow("far too small rounds to 0") << u"1e-999"_s << true << 0;
}

void FieldsTest::wholeNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, expected);

    const std::optional<qint16> got = Fields::wholeNumber(text);
    // QCOMPARE leaves the function on a mismatch, so past this line valid also tells whether got
    // holds a value to dereference.
    QCOMPARE(got.has_value(), valid);
    if (valid)
        QCOMPARE(int(*got), expected);
}

// Accepts the words true and false in any letter case, or a text that is wholly a number, which is
// true unless it is 0. Other texts, the empty one included, fail instead of counting as false.
void FieldsTest::boolean_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("expected");

    QTest::newRow("True") << u"True"_s << true << true;
    QTest::newRow("False") << u"False"_s << true << false;
    QTest::newRow("lower case true") << u"true"_s << true << true;
    QTest::newRow("upper case FALSE") << u"FALSE"_s << true << false;
    QTest::newRow("mixed case") << u"tRuE"_s << true << true;
    QTest::newRow("zero") << u"0"_s << true << false;
    QTest::newRow("one") << u"1"_s << true << true;
    QTest::newRow("minus one") << u"-1"_s << true << true;
    // The number is tested against 0 without rounding; rounded to a whole number first, 0.25 would
    // become 0 and read as false.
    QTest::newRow("fraction") << u"0.25"_s << true << true;
    QTest::newRow("zero with a point") << u"0.0"_s << true << false;
    QTest::newRow("word") << u"yes"_s << false << false;
    QTest::newRow("prefix of True") << u"Tru"_s << false << false;
    QTest::newRow("True with more") << u"Truer"_s << false << false;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("number then text") << u"1x"_s << false << false;
    QTest::newRow("blanks around True") << u" \t\n\v\f\rTrue \r\n"_s << true << true;
    QTest::newRow("blanks around a number") << u"\v 0.0 \f"_s << true << false;
    QTest::newRow("a control character is no blank") << u"\x1cTrue"_s << false << false;
    QTest::newRow("a blank inside") << u"Tr ue"_s << false << false;
    // The explicit length 5 keeps the NUL as a fifth character. It is neither a blank nor part of
    // the word, so the text does not match.
    QTest::newRow("True and its terminator") << QStringView(u"True\0", 5).toString() << false << false;
}

void FieldsTest::boolean()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, expected);

    const std::optional<bool> got = Fields::boolean(text);
    QCOMPARE(got.has_value(), valid);
    if (valid)
        QCOMPARE(*got, expected);

    // The same read on the bytes of an ASCII text.
    QCOMPARE(Fields::booleanOfAscii(text.toLatin1()), got);
}

using MaybeNumber = std::optional<double>;

// Numbers of up to millions of characters, as a hostile server can send them in any number field
// (a chat message's flag among them): read as the same value as their plain conversion of every
// digit gives, an overflow a failed conversion, a value below the range 0.
void FieldsTest::longNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<MaybeNumber>("number");  // Fields::number(); nothing: a failed conversion
    QTest::addColumn<MaybeNumber>("leading"); // Fields::leadingNumber()

    const qsizetype M = 1024 * 1024;
    // The characters are uninitialized until the loop has written each of them, so nothing may
    // read the string before that.
    QString digits(15 * M, Qt::Uninitialized);
    // Gives 1234567890 over and over: index 0 holds '1', index 8 '9' and index 9 '0'. The expected
    // values below that start with 1234567890 rest on this.
    for (qsizetype i = 0; i < digits.size(); ++i)
        digits[i] = QChar(char16_t(u'0' + (i + 1) % 10));
    const QString zeros = QString(M, u'0');
    const MaybeNumber fails;

    QTest::newRow("15 MB of digits") << digits << fails << fails;
    QTest::newRow("a million digits, negative") << (u'-' + digits.left(M)) << fails << fails;
    QTest::newRow("a million zeros") << zeros << MaybeNumber(0) << MaybeNumber(0);
    // The number of digits alone must not decide overflow: leading zeros add nothing to the value.
    QTest::newRow("a million zeros, then 7") << (zeros + u'7') << MaybeNumber(7) << MaybeNumber(7);
    QTest::newRow("a million zeros, then twenty digits") << (zeros + u"12345678901234567890"_s)
                                                         << MaybeNumber(12345678901234567890.0) << MaybeNumber(12345678901234567890.0);
    QTest::newRow("a point, a million zeros") << (u'.' + zeros) << MaybeNumber(0) << MaybeNumber(0);
    QTest::newRow("a million zeros after the point, then 5: below the range") << (u"0."_s + zeros + u'5') << MaybeNumber(0) << MaybeNumber(0);
    QTest::newRow("1 and 308 zeros") << (u'1' + QString(308, u'0')) << MaybeNumber(1e308) << MaybeNumber(1e308);
    QTest::newRow("1 and 309 zeros") << (u'1' + QString(309, u'0')) << fails << fails;
    QTest::newRow("a thousand nines") << QString(1000, u'9') << fails << fails;
    QTest::newRow("a point and 100,000 nines") << (u"0."_s + QString(100000, u'9')) << MaybeNumber(1) << MaybeNumber(1);
    QTest::newRow("ten thousand digits after the point") << (u"3."_s + digits.left(10000)) << MaybeNumber(3.1234567890123457)
                                                         << MaybeNumber(3.1234567890123457);
    // Halfway between 1 and the double after it: an even tie goes down to 1; a digit far past
    // those kept still takes it up.
    const QString halfway = u"1.00000000000000011102230246251565404236316680908203125"_s;
    // The text is exactly 1 + 2^-53, and the next double after 1 is 1 + 2^-52.
    QTest::newRow("halfway") << halfway << MaybeNumber(1) << MaybeNumber(1);
    QTest::newRow("halfway and 2,000 zeros") << (halfway + QString(2000, u'0')) << MaybeNumber(1) << MaybeNumber(1);
    QTest::newRow("halfway, 2,000 zeros and 1") << (halfway + QString(2000, u'0') + u'1') << MaybeNumber(std::nextafter(1.0, 2.0))
                                               << MaybeNumber(std::nextafter(1.0, 2.0));
    // The 54 digits are the halfway value times 10^53; 2,000 zeros and a 1 shift them by 2,001
    // more places. The exponent -2054 undoes both, leaving the halfway value plus 10^-2054, which
    // must round up.
    QTest::newRow("halfway digits before the point, 1 far past") << (u"100000000000000011102230246251565404236316680908203125"_s
                                                                        + QString(2000, u'0') + u"1e-2054"_s)
                                                                 << MaybeNumber(std::nextafter(1.0, 2.0)) << MaybeNumber(std::nextafter(1.0, 2.0));
    // The digits alone are 10^2000, far beyond a double, so the exponent has to be applied before
    // overflow is judged.
    QTest::newRow("2,000 zeros taken back by the exponent") << (u'1' + QString(2000, u'0') + u"e-2000"_s) << MaybeNumber(1) << MaybeNumber(1);
    // The digits stand for 10^-2001, and 10^-2001 times 10^2002 is 10; turning them into a double
    // first would already have given 0.
    QTest::newRow("2,000 zeros after the point, then the exponent") << (u"0."_s + QString(2000, u'0') + u"1e2002"_s) << MaybeNumber(10)
                                                                    << MaybeNumber(10);
    QTest::newRow("an exponent of a million digits") << (u"1e"_s + zeros + u'5') << MaybeNumber(1e5) << MaybeNumber(1e5);
    // This exponent exceeds even an unsigned 64-bit integer; if it wrapped around, the text could
    // pass for an ordinary number.
    QTest::newRow("an exponent of twenty nines") << u"1e99999999999999999999"_s << fails << fails;
    QTest::newRow("a negative exponent of twenty nines") << u"1e-99999999999999999999"_s << MaybeNumber(0) << MaybeNumber(0);
    QTest::newRow("zero with a huge exponent") << u"0e99999999999999999999"_s << MaybeNumber(0) << MaybeNumber(0);
    QTest::newRow("a million digits after the point, an exponent that takes them back")
        << (u"0."_s + digits.left(M) + u"e5"_s) << MaybeNumber(12345.678901234567) << MaybeNumber(12345.678901234567);
    QTest::newRow("a million zeros, then a letter") << (zeros + u'x') << fails << MaybeNumber(0);
    // Both reads fail, for different reasons: number() rejects the inner blanks, while
    // leadingNumber() skips them and meets a 1 with 1,000 zeros, which overflows.
    QTest::newRow("digits with blanks between") << (u'1' + QString(u" 0"_s).repeated(1000)) << fails << fails;
    QTest::newRow("digits with blanks between, under the range") << (u"0."_s + QString(u" 0"_s).repeated(1000) + u'1') << fails << MaybeNumber(0);
}

void FieldsTest::longNumbers()
{
    QFETCH(QString, text);
    QFETCH(MaybeNumber, number);
    QFETCH(MaybeNumber, leading);

    QCOMPARE(Fields::number(text), number);
    QCOMPARE(Fields::leadingNumber(text), leading);
    // The Boolean conversion of such a text: a number is true unless it is 0.
    const std::optional<bool> boolean = Fields::boolean(text);
    // Holds because none of these rows is the word true or false, the only texts that are Booleans
    // without being numbers.
    QCOMPARE(boolean.has_value(), number.has_value());
    if (number)
        QCOMPARE(*boolean, *number != 0.0);
    // The rows are pure ASCII, so toLatin1() maps each character to one byte and both reads see
    // the same text.
    QCOMPARE(Fields::booleanOfAscii(text.toLatin1()), boolean);
}

BRISKLORE_TEST_MAIN(FieldsTest)
#include "tst_fields.moc"
