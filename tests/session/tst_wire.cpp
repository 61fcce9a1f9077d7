// The code page of the wire and the framing of outgoing messages.

#include "session/Wire.h"
#include "support/TestMain.h"

#include <QSet>
#include <QStringDecoder>
#include <QTest>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

class WireTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void highBytesRoundTrip();
    void highBytesMatchTheCodePage();
    void characters_data();
    void characters();
    void buildMessage();
    void decodeIntoAKeptString();
    void everyLengthAndPlace();
};

void WireTest::highBytesRoundTrip()
{
    QByteArray bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes += char(b);
    const QString text = Wire::decode(bytes);
    QCOMPARE(text.size(), bytes.size()); // one character per byte
    QCOMPARE(Wire::encode(text), bytes);

    // Nothing maps two bytes onto one character.
    QSet<QChar> seen;
    for (const QChar c : text)
        seen.insert(c);
    QCOMPARE(seen.size(), text.size());
}

namespace {

// The reference: Windows' own code page 1252 where the program runs on Windows (the Qt for Windows
// has no ICU), ICU's elsewhere.
QString referenceDecode(const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    wchar_t out[8] = {};
    const int length = MultiByteToWideChar(1252, 0, bytes.constData(), int(bytes.size()), out, 8);
    return QString::fromWCharArray(out, length);
#else
    return QStringDecoder("windows-1252").decode(bytes);
#endif
}

} // namespace

void WireTest::highBytesMatchTheCodePage()
{
#ifndef Q_OS_WIN
    if (!QStringDecoder("windows-1252").isValid())
        QSKIP("this Qt has no Windows-1252 codec to compare with");
#endif
    for (int b = 0x80; b <= 0xFF; ++b) {
        // The five bytes the code page leaves undefined map to the control characters of the same
        // value; codecs differ about them.
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            QCOMPARE(Wire::decode(QByteArray(1, char(b))), QString(QChar(b)));
            continue;
        }
        const QByteArray single(1, char(b));
        const QString expected = referenceDecode(single);
        QVERIFY2(Wire::decode(single) == expected, qPrintable(u"byte 0x%1"_s.arg(b, 2, 16)));
    }
}

void WireTest::characters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("delimiters map to themselves") << QString::fromUtf16(u"\x00\x01\x02", 3) << QByteArray("\x00\x01\x02", 3);
    QTest::newRow("ascii") << u"Ann: hi!"_s << QByteArray("Ann: hi!");
    QTest::newRow("euro sign") << u"\u20AC5"_s << QByteArray("\x80" "5");
    QTest::newRow("curly quotes") << u"\u201Cx\u201D"_s << QByteArray("\x93x\x94");
    QTest::newRow("latin-1 letters") << u"caf\u00E9 \u00FF"_s << QByteArray("caf\xE9 \xFF");
    QTest::newRow("y with diaeresis") << u"\u0178"_s << QByteArray("\x9F");
    // Long runs go through the widening loop in blocks; a byte of 0x80..0x9F anywhere in them,
    // even the last, is still its own character.
    const QString ascii = u"Player42: this is chat line 123 "_s.repeated(3);
    QTest::newRow("long ascii") << ascii << ascii.toLatin1();
    QTest::newRow("long, 0x9F last") << QString(ascii + u"\u0178"_s) << QByteArray(ascii.toLatin1() + "\x9F");
    QTest::newRow("long, 0x80 first") << QString(u"\u20AC"_s + ascii) << QByteArray("\x80" + ascii.toLatin1());
    QTest::newRow("long, Latin-1 only") << QString(ascii + u"\u00A0\u00FF\u00E9"_s) << QByteArray(ascii.toLatin1() + "\xA0\xFF\xE9");
}

void WireTest::characters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Wire::encode(text), bytes);
    QCOMPARE(Wire::decode(bytes), text);
}

void WireTest::buildMessage()
{
    // Characters the code page cannot hold go out as one '?' each, even beyond 16 bits.
    QCOMPARE(Wire::encode(u"a\u4E2Db\U0001F600c"_s), QByteArray("a?b?c"));

    QCOMPARE(Wire::buildMessage(u"[dis]", {}), QByteArray("[dis]\0", 6));
    const QString payload = u"cht"_s + QChar(u'\x01') + u"\u00E9t\u00E9"_s;
    QCOMPARE(Wire::buildMessage(u"[ctc]", payload), QByteArray("[ctc]cht\x01\xE9t\xE9\0", 13));
}

void WireTest::decodeIntoAKeptString()
{
    // The string keeps its room from one message to the next; nothing of a longer message before
    // stays in it, and a message of high bytes after a plain one is decoded as such.
    QString kept;
    Wire::decode(QByteArray("[msg]cht\x01" "a long line of chat\x01" "False"), kept);
    QCOMPARE(kept, u"[msg]cht\x01" "a long line of chat\x01" "False"_s);
    Wire::decode(QByteArray("[poi]\x80"), kept);
    QCOMPARE(kept, u"[poi]\u20AC"_s);
    Wire::decode(QByteArray("[poi]3"), kept);
    QCOMPARE(kept, u"[poi]3"_s);
    Wire::decode(QByteArray(), kept);
    QVERIFY(kept.isEmpty());
}

void WireTest::everyLengthAndPlace()
{
    // Texts of every length up to 50 bytes, plain and with one byte of each kind (a code-page
    // character of 0x80..0x9F, a Latin-1 byte above them, an ASCII byte) at every place: each
    // byte is decoded as it is on its own, wherever it stands and however long the text.
    QString byItself[256];
    for (int b = 0; b < 256; ++b)
        byItself[b] = Wire::decode(QByteArray(1, char(b)));
    for (qsizetype size = 0; size <= 50; ++size) {
        QByteArray plain(size, 'a');
        for (qsizetype i = 0; i < size; ++i)
            plain[i] = char('a' + i % 26);
        for (qsizetype place = -1; place < size; ++place) {
            for (const char odd : {'\x80', '\x9f', '\x93', '\xe9', '\x7f'}) {
                QByteArray bytes = plain;
                if (place >= 0)
                    bytes[place] = odd;
                QString expected;
                for (const char b : bytes)
                    expected += byItself[static_cast<unsigned char>(b)];
                const QString decoded = Wire::decode(bytes);
                QVERIFY2(decoded == expected, qPrintable(u"%1 bytes, 0x%2 at %3"_s.arg(size).arg(
                                                  int(static_cast<unsigned char>(odd)), 2, 16).arg(place)));
                QString kept(64, u'?');
                Wire::decode(bytes, kept);
                QCOMPARE(kept, expected);
            }
        }
    }
}

BRISKLORE_TEST_MAIN(WireTest)
#include "tst_wire.moc"
