// The language filter: a table of the cases where a one-pass search could part from the rule
// (words applied in list order to the text the words before them masked, each occurrence searched
// after the last replacement, letter case ignored as QString ignores it), and the same filter set
// against that rule, written word by word as the rule reads, over many random lines and lists.

#include "support/FilterRule.h"
#include "filter/LanguageFilter.h"
#include "support/TestMain.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The rule as it reads, word by word.
const auto byTheRule = FilterRule::filtered;

QString pairOf(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// One UTF-16 unit, a half of a pair among them.
QString unit(char16_t u)
{
    return QString(QChar(u));
}

} // namespace

class LanguageFilterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void masks_data();
    void masks();
    void sameAsTheRule_data();
    void sameAsTheRule();
    void oneFilterManyLines();
    void asciiLines_data();
    void asciiLines();
    void everyPlaceEveryLength();
    void foldedToAsciiAtEveryPlace();
};

void LanguageFilterTest::masks_data()
{
    QTest::addColumn<QString>("wordList");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString list = u"Bad;Ugly"_s;
    QTest::newRow("listed word") << list << u"a bad day"_s << u"a *** day"_s;
    QTest::newRow("every case form") << list << u"BaD bad BAD Bad"_s << u"*** *** *** ***"_s;
    QTest::newRow("inside a longer word") << list << u"Badge"_s << u"***ge"_s;
    QTest::newRow("inside a word, mixed case") << list << u"unUGLYing"_s << u"un****ing"_s;
    QTest::newRow("repeated without a gap") << list << u"badbad"_s << u"******"_s;
    QTest::newRow("two listed words") << list << u"ugly and bad"_s << u"**** and ***"_s;
    QTest::newRow("no listed word") << list << u"a fine day"_s << u"a fine day"_s;
    QTest::newRow("empty text") << list << QString() << QString();
    QTest::newRow("empty list") << QString() << u"bad"_s << u"bad"_s;
    QTest::newRow("only separators") << u";;"_s << u"bad"_s << u"bad"_s;
    QTest::newRow("empty words are skipped") << u";Bad;;Ugly;"_s << u"bad ugly"_s << u"*** ****"_s;
    QTest::newRow("a separator in the text is text") << u"a;b"_s << u"a;b"_s << u"*;*"_s;
    QTest::newRow("other characters kept") << list << u"\u00E9bad!\u20AC"_s << u"\u00E9***!\u20AC"_s;
    QTest::newRow("one-letter word") << u"x"_s << u"XxX x"_s << u"*** *"_s;
    QTest::newRow("word longer than the text") << u"Bullshit"_s << u"bull"_s << u"bull"_s;
    QTest::newRow("word at the very end") << u"Twat"_s << u"what a twat"_s << u"what a ****"_s;

    // Overlaps: the search of a word goes on after its last replacement, and what an earlier word
    // masked is gone for the later ones.
    QTest::newRow("a word overlapping itself") << u"aa"_s << u"aaaaa"_s << u"****a"_s;
    QTest::newRow("an earlier word takes the overlap") << u"abc;cde"_s << u"abcde"_s << u"***de"_s;
    QTest::newRow("a later word after the overlap") << u"cde;abc"_s << u"abcde"_s << u"ab***"_s;
    QTest::newRow("the compound first, then its part") << u"Motherfucker;Fuck"_s << u"MOTHERFUCKER fuck"_s
                                                       << u"************ ****"_s;
    QTest::newRow("the part first spoils the compound") << u"Fuck;Motherfucker"_s << u"motherfucker"_s
                                                        << u"mother****er"_s;
    QTest::newRow("words of one start, two lengths") << u"Bas;Bastard"_s << u"bastard"_s << u"***tard"_s;
    QTest::newRow("a shorter word inside a skipped one") << u"abcd;bc"_s << u"abcxbcd"_s << u"a**x**d"_s;

    // Words with "*" see the stars of the words before them.
    QTest::newRow("later words see the masked text") << u"ab;**c"_s << u"abc"_s << u"***"_s;
    QTest::newRow("a starred word across two masks") << u"a;c;*b*"_s << u"abc"_s << u"***"_s;
    QTest::newRow("a starred word before the masks") << u"*b*;a;c"_s << u"abc"_s << u"*b*"_s;
    QTest::newRow("stars already in the line") << u"a*"_s << u"a*b A*"_s << u"**b **"_s;
    QTest::newRow("a star alone") << u"*"_s << u"a*b"_s << u"a*b"_s;
    QTest::newRow("a plain word after a starred one") << u"b*;ab"_s << u"ab*ab"_s << u"a****"_s;

    // Case folding is QString's, character by character: some letters fold to ASCII, and a
    // folding never changes the length.
    QTest::newRow("Kelvin sign in the text") << u"Kick"_s << u"\u212Aick"_s << u"****"_s;
    QTest::newRow("Kelvin sign in the word") << u"\u212Aick"_s << u"KICK kick"_s << u"**** ****"_s;
    QTest::newRow("long s") << u"Shit"_s << u"\u017Fhit"_s << u"****"_s;
    QTest::newRow("sharp s is no double s") << u"Piss"_s << u"pi\u00DF"_s << u"pi\u00DF"_s;
    QTest::newRow("capital sharp s") << u"\u00DF"_s << u"\u1E9E\u00DF"_s << u"**"_s;
    QTest::newRow("micro sign and mu") << u"\u03BCm"_s << u"\u00B5M \u039Cm"_s << u"** **"_s;
    QTest::newRow("accented capitals") << u"Caf\u00E9"_s << u"CAF\u00C9"_s << u"****"_s;
    QTest::newRow("Windows-1252 letters") << u"\u0153uvre"_s << u"\u0152UVRE"_s << u"*****"_s;

    // UTF-16 pairs: a character beyond the 16-bit range is two units, masked as two stars.
    const QString capitalLongI = pairOf(0x10400);
    const QString smallLongI = pairOf(0x10428);
    QTest::newRow("a pair in another case") << capitalLongI << u"a"_s + smallLongI << u"a**"_s;
    QTest::newRow("a pair beside a word") << u"Bad"_s << smallLongI + u"BAD"_s << smallLongI + u"***"_s;
    QTest::newRow("half a pair") << unit(0xD801) << capitalLongI + u"x"_s << u"*"_s + unit(0xDC00) + u"x"_s;
    QTest::newRow("a word with a pair, a line without") << capitalLongI + u";bad"_s << u"bad"_s << u"***"_s;

    // Long lines and long words (QString searches them its own way).
    const QString filler(600, u'x');
    QTest::newRow("long line") << u"Bastard;Dickhead"_s << filler + u"BASTARD"_s + filler + u"dickHead"_s
                               << filler + u"*******"_s + filler + u"********"_s;
    QTest::newRow("long word") << QString(300, u'q') << u"Q"_s.repeated(301) << QString(300, u'*') + u"Q"_s;
}

void LanguageFilterTest::masks()
{
    QFETCH(QString, wordList);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // The rows say what the rule gives; the filter must give the same.
    QCOMPARE(byTheRule(text, wordList), expected);
    const QString masked = LanguageFilter(wordList).apply(text);
    QCOMPARE(masked, expected);
    QCOMPARE(masked.size(), text.size());
}

void LanguageFilterTest::sameAsTheRule_data()
{
    QTest::addColumn<QString>("alphabet");
    QTest::addColumn<int>("longest");
    QTest::addColumn<int>("shortestWord");

    // Few letters, so that words occur, overlap and follow each other often.
    QTest::newRow("two letters and a star") << u"abAB*"_s << 40 << 0;
    QTest::newRow("letters that fold to ASCII") << u"kK\u212AsS\u017F\u00DF\u1E9E\u00B5\u03BC\u039C*"_s << 40 << 0;
    QTest::newRow("Windows-1252 text") << u"aeE\u00E9\u00C9\u0152\u0153\u20AC \u00FF\u0178*"_s << 60 << 0;
    QTest::newRow("pairs and half pairs")
        << pairOf(0x10400) + pairOf(0x10428) + u"a"_s + unit(0xD801) + unit(0xDC00) + unit(0xDC28) + u"A*"_s << 30 << 0;
    QTest::newRow("long lines") << u"abAB*"_s << 900 << 0;
    // Words of four or more characters without "*" and ASCII lines: the ASCII way, with letters
    // and the characters that share their five low bits with them.
    QTest::newRow("ASCII way") << u"abAB!A"_s << 60 << 4;
    QTest::newRow("ASCII way, letters and their look-alikes") << u"aA!aA\"Bb"_s << 60 << 4;
    QTest::newRow("ASCII way, an accent now and then") << u"abABab\u00E9"_s << 60 << 4;
    QTest::newRow("ASCII way, long lines") << u"abAB"_s << 900 << 4;
}

void LanguageFilterTest::sameAsTheRule()
{
    QFETCH(QString, alphabet);
    QFETCH(int, longest);
    QFETCH(int, shortestWord);

    QRandomGenerator random(20240612u + quint32(longest));
    auto pick = [&](int length) {
        QString s;
        for (int i = 0; i < length; ++i)
            s += alphabet[random.bounded(int(alphabet.size()))];
        return s;
    };
    const int cases = longest > 100 ? 400 : 4000;
    for (int c = 0; c < cases; ++c) {
        const QString text = pick(random.bounded(longest + 1));
        QStringList words;
        const int count = random.bounded(7);
        for (int w = 0; w < count; ++w) {
            // Half of the words are taken from the line, so that they occur in it.
            const int length = shortestWord + random.bounded(7 - shortestWord);
            if (random.bounded(2) && text.size() >= length) {
                const int at = random.bounded(int(text.size() - length) + 1);
                words << text.mid(at, length);
            } else {
                words << pick(length);
            }
        }
        const QString wordList = words.join(u';');
        const QString expected = byTheRule(text, wordList);
        const QString masked = LanguageFilter(wordList).apply(text);
        if (masked != expected) {
            const QString what = u"list \"%1\" line \"%2\": rule \"%3\", filter \"%4\""_s.arg(wordList, text, expected, masked);
            QFAIL(qPrintable(what));
        }
    }
}

void LanguageFilterTest::oneFilterManyLines()
{
    // One filter, built once, serves line after line: nothing of one line stays for the next.
    const QString words = LanguageFilter::defaultWordList();
    const LanguageFilter filter(words);
    const QStringList lines{
        u"Player1: what the FUCK"_s, u"Player2: fine, thanks"_s, u"Player3: bullshitbullshit"_s,
        u"Player4: motherfuckers, dickheads"_s, u"Player5: shiTTY"_s, u"Player6: \u00A1Damn!"_s, QString(),
        u"Player7: basta"_s, u"Player8: rd"_s,
    };
    for (int round = 0; round < 3; ++round) {
        for (const QString &line : lines)
            QCOMPARE(filter.apply(line), byTheRule(line, words));
    }
    QCOMPARE(filter.apply(u"Player1: what the FUCK"_s), u"Player1: what the ****"_s);
    QCOMPARE(filter.apply(u"Player4: motherfuckers, dickheads"_s), u"Player4: ************s, ********s"_s);
}

void LanguageFilterTest::asciiLines_data()
{
    // An ASCII line with a list of plain words of four or more characters is looked at three
    // characters from every even position, nine characters at a time, the last nine ending at the
    // end of the line; any other line or list takes the one pass. These rows are where the two
    // could part.
    QTest::addColumn<QString>("wordList");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString list = LanguageFilter::defaultWordList();
    QTest::newRow("the word alone") << list << u"fuck"_s << u"****"_s;
    QTest::newRow("shorter than a word") << list << u"Fuc"_s << u"Fuc"_s;
    QTest::newRow("one character") << list << u"f"_s << u"f"_s;
    QTest::newRow("odd start at the end of a short line") << list << u"xFuck"_s << u"x****"_s;
    QTest::newRow("odd start at the end of nine") << list << u"xxxxxfUck"_s << u"xxxxx****"_s;
    QTest::newRow("across the first nine") << list << u"1234567Shit890123"_s << u"1234567****890123"_s;
    QTest::newRow("in the last block, after the one before it") << list << u"a line of text, twat"_s
                                                                 << u"a line of text, ****"_s;
    QTest::newRow("in the overlap of the last two blocks") << list << u"0123456789abcdPiss"_s << u"0123456789abcd****"_s;
    QTest::newRow("at the start and at the end") << list << u"DAMN, a long line of text: damn"_s
                                                  << u"****, a long line of text: ****"_s;
    QTest::newRow("a compound and its part, long line") << list << u"you MotherFucker, fuck off and fuckfuck"_s
                                                        << u"you ************, **** off and ********"_s;

    // A character beyond ASCII anywhere sends the whole line the one pass: one that folds to ASCII
    // and makes a word must be found wherever it stands, the ninth character of a block included.
    QTest::newRow("Kelvin sign as the ninth and last character") << u"xxxk"_s << u"xxxxxxxx\u212A"_s << u"xxxxx****"_s;
    QTest::newRow("Kelvin sign after the first block") << u"Kick"_s << u"xxxxxxxx\u212Aick"_s << u"xxxxxxxx****"_s;
    QTest::newRow("Kelvin sign in the last block") << u"Kick"_s << u"a long line of chat, \u212Aick"_s
                                                   << u"a long line of chat, ****"_s;
    QTest::newRow("long s in the first block") << list << u"\u017Fhit happens in the chat"_s << u"**** happens in the chat"_s;
    QTest::newRow("an accent before a word") << list << u"caf\u00E9 and a bitch of a day"_s << u"caf\u00E9 and a ***** of a day"_s;
    QTest::newRow("an accent as the last character") << list << u"what a damn long line\u00E9"_s
                                                     << u"what a **** long line\u00E9"_s;
    QTest::newRow("a word ending in an accent, ten characters") << u"AaAaB;bAa\u00E9"_s << u"aAaAaBbAa\u00E9"_s
                                                                << u"a*********"_s;
    QTest::newRow("a word ending in an accent, 22 characters") << u"Damn;Line\u00E9"_s << u"what a damn long line\u00E9"_s
                                                               << u"what a **** long *****"_s;

    // Five low bits stand for a character in the table: those that share them with a letter are
    // set apart by the comparison that follows.
    QTest::newRow("a hyphen is no m") << u"X-ray"_s << u"xmray x-ray XMRAY X-RAY"_s << u"xmray ***** XMRAY *****"_s;
    QTest::newRow("a grave accent is no at sign") << u"a@bc"_s << u"a`bc a bc and A@BC too"_s << u"a`bc a bc and **** too"_s;
    QTest::newRow("digits are no letters") << list << u"sh1t 5hit s4it shi7 d4mn"_s << u"sh1t 5hit s4it shi7 d4mn"_s;
    QTest::newRow("a word that folds to ASCII, ASCII text") << u"\u212Aick"_s << u"a kick and a KICK, ok"_s
                                                            << u"a **** and a ****, ok"_s;
    QTest::newRow("a word that folds beyond ASCII, ASCII text") << u"Caf\u00E9;Shit"_s << u"SHIT, the cafe is shut"_s
                                                                << u"****, the cafe is shut"_s;
    QTest::newRow("a word with a pair, ASCII text") << pairOf(0x10400) + u"abcd;Twat"_s << u"you twat, abcd abcd"_s
                                                    << u"you ****, abcd abcd"_s;

    // Lists that keep every line on the one pass: a word shorter than four characters, or one with
    // "*".
    QTest::newRow("a short word in the list") << u"Fuck;ab"_s << u"ABfuck, that was a long line"_s
                                              << u"******, that was a long line"_s;
    QTest::newRow("a three-letter word") << u"Ass;Bitch"_s << u"the class is a BITCH today"_s << u"the cl*** is a ***** today"_s;
    QTest::newRow("a starred word") << u"Bitch;*tch"_s << u"bitchtch and witch and *tch"_s << u"******** and witch and ****"_s;
}

void LanguageFilterTest::asciiLines()
{
    QFETCH(QString, wordList);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(byTheRule(text, wordList), expected);
    QCOMPARE(LanguageFilter(wordList).apply(text), expected);
}

void LanguageFilterTest::everyPlaceEveryLength()
{
    // Every word length the list allows against every line length over a few blocks and every
    // place in it, odd and even, in three letter cases, once alone and once with a second word at
    // the end; the filler holds no word. What is masked is known without the rule; the rule must
    // agree.
    const QString words = u"Motherfucker;Bastard;Fuck;Shit"_s;
    const LanguageFilter filter(words);
    const QString filler = u"qz. "_s.repeated(20);
    for (const QString &word : {u"fuck"_s, u"BASTARD"_s, u"MoThErFuCkEr"_s}) {
        const qsizetype length = word.size();
        for (qsizetype size = length; size <= 50; ++size) {
            for (qsizetype at = 0; at + length <= size; ++at) {
                QString text = filler.first(size);
                text.replace(at, length, word);
                QString expected = filler.first(size);
                expected.replace(at, length, QString(length, u'*'));
                QCOMPARE(filter.apply(text), expected);
                QCOMPARE(byTheRule(text, words), expected);
                if (at + length + 4 <= size) {
                    text.replace(size - 4, 4, u"sHiT"_s);
                    expected.replace(size - 4, 4, u"****"_s);
                    QCOMPARE(filter.apply(text), expected);
                }
            }
        }
    }
}

void LanguageFilterTest::foldedToAsciiAtEveryPlace()
{
    // A word spelled with a character beyond ASCII that folds to one of its letters (the Kelvin
    // sign folds to "k", the long s to "s"), at every place, odd and even, of lines of every length
    // over a few blocks: the line is not ASCII, wherever that character stands, and the word is
    // masked as the rule masks it.
    const QString words = LanguageFilter::defaultWordList();
    const LanguageFilter filter(words);
    const QString filler = u"qz. "_s.repeated(20);
    for (const QString &word : {u"fuc\u212A"_s, u"\u017Fhit"_s, u"a\u017F\u017Fhole"_s}) {
        for (qsizetype size = word.size(); size <= 50; ++size) {
            for (qsizetype at = 0; at + word.size() <= size; ++at) {
                QString text = filler.first(size);
                text.replace(at, word.size(), word);
                QString expected = filler.first(size);
                expected.replace(at, word.size(), QString(word.size(), u'*'));
                QCOMPARE(byTheRule(text, words), expected);
                QCOMPARE(filter.apply(text), expected);
            }
        }
    }
}

BRISKLORE_TEST_MAIN(LanguageFilterTest)
#include "tst_languagefilter.moc"
