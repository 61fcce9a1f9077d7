// The protocol module as both ends use it: the bytes of every request the client builds, the
// requests as the server parses them, the replies as the server builds them and parses back, and
// the rules both ends share.

#include "session/Protocol.h"
#include "session/Rules.h"
#include "session/Wire.h"
#include "support/TestMain.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Protocol;

namespace {

// Written straight into test texts that must hold a real delimiter, either as typed input or in an
// expected value that no helper translates.
constexpr QChar F = u'\x01';
constexpr QChar R = u'\x02';

// A whole message as it goes over the wire: "|" stands for 0x01 and "#" for 0x02.
QByteArray wire(QString message)
{
    // Every "|" and "#" is translated, so an expected message cannot contain either character
    // literally. The terminator is added after encoding: wire(u"[dis]") gives the five bytes of
    // the tag and one zero byte, six in all.
    message.replace(u'|', F);
    message.replace(u'#', R);
    return Wire::encode(message) + '\0';
}

// The payload of a built message: without its tag and terminator, decoded.
QString payloadOf(const QByteArray &built)
{
    // The 1 is the terminator. "[inf]4" plus its zero byte leaves "4", and a message of tag and
    // terminator alone leaves an empty payload. Anything shorter than that breaks the precondition
    // of sliced().
    return Wire::decode(built.sliced(Wire::TagLength, built.size() - Wire::TagLength - 1));
}

// Works for types that have both build() and a static parse(). The auto return type hands on
// whatever parse() returns, including a result that may be empty. BranchLevel goes through its two
// named builders instead, so it is compared without this helper.
template <class T>
auto reparse(const T &value)
{
    return T::parse(payloadOf(value.build()));
}

// How the server reads a request, for comparisons that print well; "nothing" when it cannot.
QString describeRequest(QStringView tag, const QString &text)
{
    // The copy is needed because replace() changes the string in place. Only "|" is translated
    // here; a "#" in a row would reach the parser as an ordinary character.
    const QString payload = QString(text).replace(u'|', F);
    const auto none = u"nothing"_s;
    if (tag == Tag::Con) {
        const auto r = LoginRequest::parse(payload);
        return r ? r->version + u'/' + r->userName + u'/' + r->password : none;
    }
    if (tag == Tag::Upg) {
        const auto r = ResearchRequest::parse(payload);
        return r ? u"%1/%2"_s.arg(r->branch).arg(r->level) : none;
    }
    if (tag == Tag::Inf) {
        const auto r = InformationRequest::parse(payload);
        return r ? QString::number(r->branch) : none;
    }
    if (tag == Tag::Tjo) {
        const auto r = TeamJoinRequest::parse(payload);
        return r ? r->team + u'/' + r->password : none;
    }
    if (tag == Tag::Tcr) {
        const auto r = TournamentCreateRequest::parse(payload);
        return r ? r->entryFee + u'/' + r->maxTeams + u'/' + r->maxPlayers : none;
    }
    // Command lines and attack targets are one text with no fields to miss, so these two branches
    // have no "nothing" case.
    if (tag == Tag::Ctc)
        return CommandLine::parse(payload).text;
    if (tag == Tag::Att)
        return AttackRequest::parse(payload).text;
    // Differs from "nothing" on purpose of the comparison: a row with a mistyped tag fails instead
    // of passing as a request that was refused.
    return u"?"_s;
}

} // namespace

// Qt Test runs each slot by itself. Where a slot has a partner with the same name and "_data", the
// partner fills a table first and the slot then runs once per row, so the two names must stay in
// step. The slots share no state.
class ProtocolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestsAreBuilt_data();
    void requestsAreBuilt();
    void typedTextCannotForgeARequest_data();
    void typedTextCannotForgeARequest();
    void requestsAreParsed_data();
    void requestsAreParsed();
    void repliesAreBuilt_data();
    void repliesAreBuilt();
    void repliesParseBackToWhatWasBuilt();
    void chatKindWords();
    void nameRule_data();
    void nameRule();
    void nameColourOfScore_data();
    void nameColourOfScore();
    void soundsAndAwards();
    void onlineListFieldsOfEveryLength();
};

// The builders run while the table is being filled; the slot itself only compares two byte arrays.
// A crash inside build() therefore shows up here and not under a row's name.
void ProtocolTest::requestsAreBuilt_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("[con]: version, name, password")
        << LoginRequest{u"1.6"_s, u"Ann"_s, u"pw"_s}.build() << wire(u"[con]1.6|Ann|pw"_s);
    // The separator before an empty password must stay: it makes the password a third, empty
    // field, and the parser refuses a log-in of only two fields.
    QTest::newRow("[con] with empty password")
        << LoginRequest{u"1.6"_s, u"Ann"_s, QString()}.build() << wire(u"[con]1.6|Ann|"_s);
    QTest::newRow("[upg]: branch, level, trailing separator") << ResearchRequest{2, 3}.build() << wire(u"[upg]2|3|"_s);
    QTest::newRow("[upg] for Golden Knowledge") << ResearchRequest{5, 5}.build() << wire(u"[upg]5|5|"_s);
    QTest::newRow("[upg] with a negative value") << ResearchRequest{-1, 12}.build() << wire(u"[upg]-1|12|"_s);
    QTest::newRow("[inf]: branch only, no separator") << InformationRequest{4}.build() << wire(u"[inf]4"_s);
    QTest::newRow("[tjo]: team, password, trailing separator")
        << TeamJoinRequest{u"Reds"_s, u"x y"_s}.build() << wire(u"[tjo]Reds|x y|"_s);
    // Default-made strings still give both separators, so the number of fields does not depend on
    // what was filled in.
    QTest::newRow("[tjo] with empty fields") << TeamJoinRequest{}.build() << wire(u"[tjo]||"_s);
    // The fields are texts, not numbers: the blank in " 8" and the word "abc" go out unchanged,
    // because the builder neither trims nor checks them.
    QTest::newRow("[tcr]: three texts as typed, trailing separator")
        << TournamentCreateRequest{u"100"_s, u" 8"_s, u"abc"_s}.build() << wire(u"[tcr]100| 8|abc|"_s);
    QTest::newRow("[ctc] as typed") << CommandLine{u"c  hi there "_s}.build() << wire(u"[ctc]c  hi there "_s);
    QTest::newRow("[att]") << AttackRequest{u"Bob"_s}.build() << wire(u"[att]Bob"_s);
    QTest::newRow("[aly]") << AllianceRequest{u"Bob"_s}.build() << wire(u"[aly]Bob"_s);
    QTest::newRow("[bre] untrimmed") << StatisticsRequest{u"  Bob "_s}.build() << wire(u"[bre]  Bob "_s);
    QTest::newRow("[tkp]") << TeamKickRequest{u"Ann"_s}.build() << wire(u"[tkp]Ann"_s);
    QTest::newRow("[dis]") << build(PlainRequest::Disconnect) << wire(u"[dis]"_s);
    QTest::newRow("[jon]") << build(PlainRequest::Join) << wire(u"[jon]"_s);
    QTest::newRow("[nws]") << build(PlainRequest::News) << wire(u"[nws]"_s);
    QTest::newRow("[tif]") << build(PlainRequest::TournamentInfo) << wire(u"[tif]"_s);
    QTest::newRow("[ttm]") << build(PlainRequest::TournamentTeams) << wire(u"[ttm]"_s);
    QTest::newRow("[tdb]") << build(PlainRequest::TeamDisband) << wire(u"[tdb]"_s);
    QTest::newRow("[tst]") << build(PlainRequest::TournamentGame) << wire(u"[tst]"_s);
    QTest::newRow("[ted]") << build(PlainRequest::TournamentEnd) << wire(u"[ted]"_s);
}

void ProtocolTest::requestsAreBuilt()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    QCOMPARE(built, expected);
}

// Whatever a text holds, the request it goes into is one message with its own fields: the three
// delimiter bytes are taken out of every text before the request is built.
void ProtocolTest::typedTextCannotForgeARequest_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");

    // Left in place, the zero character would end the chat line and "[dis]" would be read as a
    // message of its own. With only that character removed, the tag stays behind as harmless text:
    // "hi[dis]".
    const QString forged = u"hi"_s + QChar(0) + u"[dis]"_s;
    QTest::newRow("chat line carrying a second message") << CommandLine{u"c "_s + forged}.build() << wire(u"[ctc]c hi[dis]"_s);
    QTest::newRow("chat line with separators") << CommandLine{u"c a"_s + F + u"b"_s + R + u"c"_s}.build()
                                               << wire(u"[ctc]c abc"_s);
    QTest::newRow("statistics search") << StatisticsRequest{u"Bo"_s + QChar(0) + u"b"_s}.build() << wire(u"[bre]Bob"_s);
    QTest::newRow("team name and password")
        << TeamJoinRequest{u"Re"_s + F + u"ds"_s, u"p"_s + QChar(0) + u"[tdb]"_s}.build() << wire(u"[tjo]Reds|p[tdb]|"_s);
    QTest::newRow("kick") << TeamKickRequest{u"Ann"_s + F + u"x"_s}.build() << wire(u"[tkp]Annx"_s);
    // Removing a delimiter joins what stood on either side of it, so "1", 0x01, "0" becomes the
    // single field "10".
    QTest::newRow("administrator's fields")
        << TournamentCreateRequest{u"1"_s + F + u"0"_s, u"8"_s + R, QChar(0) + u"4"_s}.build() << wire(u"[tcr]10|8|4|"_s);
    // Two whole messages, each with its own terminator, are compared in one row. The explicit
    // QByteArray makes the sum the column's exact type even where "+" yields a string-builder
    // expression.
    QTest::newRow("attack and alliance names")
        << QByteArray(AttackRequest{u"B"_s + F + u"ob"_s}.build() + AllianceRequest{u"B"_s + R + u"ob"_s}.build())
        << QByteArray(wire(u"[att]Bob"_s) + wire(u"[aly]Bob"_s));
    QTest::newRow("log-in fields")
        << LoginRequest{u"1.6"_s, u"An"_s + F + u"n"_s, u"pw"_s + QChar(0)}.build() << wire(u"[con]1.6|Ann|pw"_s);
    // The length of 3 has to be given, since the text begins with a zero character and would
    // otherwise end before it starts.
    QTest::newRow("text that is nothing but delimiters") << CommandLine{QString::fromUtf16(u"\x00\x01\x02", 3)}.build()
                                                         << wire(u"[ctc]"_s);
}

void ProtocolTest::typedTextCannotForgeARequest()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    QCOMPARE(built, expected);
}

// Too few fields make a request unreadable, while surplus ones are ignored. The "read" column
// holds the fields joined with "/", as describeRequest() returns them.
void ProtocolTest::requestsAreParsed_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("payload"); // "|" is the field separator
    QTest::addColumn<QString>("read");

    QTest::newRow("log-in") << u"[con]"_s << u"1.6|Ann|secret1"_s << u"1.6/Ann/secret1"_s;
    QTest::newRow("log-in with extra fields") << u"[con]"_s << u"1.6|Ann|pw|x"_s << u"1.6/Ann/pw"_s;
    QTest::newRow("log-in without password") << u"[con]"_s << u"1.6|Ann"_s << u"nothing"_s;
    QTest::newRow("log-in with an empty password") << u"[con]"_s << u"1.6|Ann|"_s << u"1.6/Ann/"_s;
    QTest::newRow("research") << u"[upg]"_s << u"2|3|"_s << u"2/3"_s;
    // Blanks around a number are accepted and halves go to the even neighbour: 2.5 becomes 2 and
    // 3.5 becomes 4. Rounding halves upwards would give 3/4 and fail this row.
    QTest::newRow("research rounded") << u"[upg]"_s << u" 2.5 |3.5"_s << u"2/4"_s;
    QTest::newRow("research with one field") << u"[upg]"_s << u"1"_s << u"nothing"_s;
    QTest::newRow("research with words") << u"[upg]"_s << u"one|two|"_s << u"nothing"_s;
    // The whole field has to be a number; a conversion that stops at the first bad character would
    // read 2 here.
    QTest::newRow("research with a leading number only") << u"[upg]"_s << u"2x|3|"_s << u"nothing"_s;
    QTest::newRow("research beyond 16 bits") << u"[upg]"_s << u"99999|1|"_s << u"nothing"_s;
    // 1e999 is beyond the range of a double, so it has to be refused before any conversion to an
    // integer.
    QTest::newRow("research overflowing") << u"[upg]"_s << u"1e999|1|"_s << u"nothing"_s;
    QTest::newRow("information") << u"[inf]"_s << u"4"_s << u"4"_s;
    QTest::newRow("information with a word") << u"[inf]"_s << u"Military"_s << u"nothing"_s;
    QTest::newRow("team join") << u"[tjo]"_s << u"Red|pw|"_s << u"Red/pw"_s;
    QTest::newRow("team join without password") << u"[tjo]"_s << u"Red"_s << u"nothing"_s;
    QTest::newRow("tournament") << u"[tcr]"_s << u"100|4|2|"_s << u"100/4/2"_s;
    QTest::newRow("tournament with two fields") << u"[tcr]"_s << u"100|4"_s << u"nothing"_s;
    // The parser keeps a separator inside the line; taking delimiters out is the builder's work.
    // The expected text uses F directly because this column is not translated.
    QTest::newRow("command line whole") << u"[ctc]"_s << u"c a|b"_s << (u"c a"_s + F + u"b"_s);
    QTest::newRow("attack target whole") << u"[att]"_s << u" Bob "_s << u" Bob "_s;
}

void ProtocolTest::requestsAreParsed()
{
    QFETCH(QString, tag);
    QFETCH(QString, payload);
    QFETCH(QString, read);
    QCOMPARE(describeRequest(tag, payload), read);
}

void ProtocolTest::repliesAreBuilt_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("[con]") << LoginReply{u"Ann"_s, 95}.build() << wire(u"[con]Ann|95"_s);
    QTest::newRow("[log]") << LoginNotice{u"Ann has logged in."_s}.build() << wire(u"[log]Ann has logged in."_s);
    QTest::newRow("[msg]") << ChatMessage{ChatLineKind::Tell, u"Bob: hi"_s, false}.build()
                           << wire(u"[msg]tel|Bob: hi|False"_s);
    QTest::newRow("[msg] line with delimiters") << ChatMessage{ChatLineKind::Chat, u"a"_s + F + u"b"_s + QChar(0), true}.build()
                                                << wire(u"[msg]cht|ab|True"_s);
    Protocol::OnlineList list;
    // The first value is the player's place in the list. Place 1 is absent and goes out as an
    // empty record, hence the two "#" in a row; without it Bob would move up from place 2 to place
    // 1.
    list.players = {{0, u"Ann"_s, 3, u"12"_s, true}, {2, u"Bob"_s, 0, u"4"_s, false}};
    QTest::newRow("[onl] with a gap") << list.build() << wire(u"[onl]Ann|3|12|1##Bob|0|4|0"_s);
    QTest::newRow("[onl] empty") << Protocol::OnlineList{}.build() << wire(u"[onl]"_s);
    QTest::newRow("[tim]") << ClockTime{300}.build() << wire(u"[tim]300"_s);
    QTest::newRow("[sou]") << Sound{Rules::GameSound::Attacked}.build() << wire(u"[sou]4"_s);
    // BranchLevel serves two replies with the same fields, and only the builder chosen decides the
    // tag.
    QTest::newRow("[upg]") << BranchLevel{2, 3}.buildResearched() << wire(u"[upg]2|3"_s);
    QTest::newRow("[att]") << BranchLevel{4, 0}.buildAttacked() << wire(u"[att]4|0"_s);
    QTest::newRow("[clr]") << ClearBoard().build() << wire(u"[clr]"_s);
    // A whole number of points goes out without a decimal point, a fraction with one.
    QTest::newRow("[poi] whole") << ResearchPoints{250}.build() << wire(u"[poi]250"_s);
    QTest::newRow("[poi] fraction") << ResearchPoints{12.5}.build() << wire(u"[poi]12.5"_s);
    StatisticsReply stats;
    stats.name = u"Ann"_s;
    // Eleven figures follow the name, and the awards come last as one field whose codes are
    // separated by 0x02.
    stats.figures = {u"None"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s};
    stats.awards = QList<int>{6, 11};
    QTest::newRow("[bre]") << stats.build() << wire(u"[bre]Ann|None|1|2|3|4|5|6|7|8|9|10|6#11"_s);
    StatisticsReply shortStats;
    shortStats.name = u"Bob"_s;
    shortStats.figures = {u"Red"_s};
    shortStats.awards = QList<int>{24};
    // The awards keep their fixed place although only one figure is given: of the eleven
    // separators after "Red", ten stand for the ten absent figures and one leads to the awards.
    QTest::newRow("[bre] awards after all figures") << shortStats.build() << wire(u"[bre]Bob|Red" + QString(11, u'|') + u"24");
    QTest::newRow("[nws] one text") << News{u"a\nb"_s + R}.build() << wire(u"[nws]a\nb"_s);
    QTest::newRow("[tif]") << TournamentInfo{{u"No tournament"_s, u"0"_s, u"0"_s, u"0"_s}}.build()
                           << wire(u"[tif]No tournament|0|0|0"_s);
    QTest::newRow("[ttm]") << TournamentTeams::fromTexts({u"Team Red"_s, u"    Ann"_s}).build()
                           << wire(u"[ttm]Team Red#    Ann"_s);
    QTest::newRow("[tdd]") << TeamNames{{u"Red"_s, u"Blue"_s}}.build() << wire(u"[tdd]Red|Blue"_s);
}

void ProtocolTest::repliesAreBuilt()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    QCOMPARE(built, expected);
}

// What one end builds, the other reads back as the same value.
void ProtocolTest::repliesParseBackToWhatWasBuilt()
{
    // The expected value is written with parentheses around its braces because the preprocessor
    // does not group by braces; a bare comma inside them would split the macro's arguments. -32768
    // is the lowest signed 16-bit value.
    QCOMPARE(reparse(LoginReply{u"Ann"_s, -32768}), LoginReply({u"Ann"_s, -32768}));
    QCOMPARE(reparse(ChatMessage{ChatLineKind::Pln, u"x: y"_s, true}), ChatMessage({ChatLineKind::Pln, u"x: y"_s, true}));
    for (int k = 0; k <= 6; ++k) {
        const ChatMessage message{ChatLineKind(k), u"line"_s, false};
        QCOMPARE(reparse(message), message);
    }
    Protocol::OnlineList list;
    // Places 0, 3 and 4 are absent, while place 2 is a player whose fields are empty. The second
    // still has its separators, "|0||0", so parsing must keep it and skip the truly empty records.
    list.players = {{1, u"Ann"_s, 8, u"95"_s, true}, {2, QString(), 0, QString(), false}, {5, u"Cy"_s, 1, u"x"_s, false}};
    QCOMPARE(reparse(list), list);
    QCOMPARE(reparse(ClockTime{-5}), ClockTime{-5});
    for (int code = 1; code <= 6; ++code)
        QCOMPARE(reparse(Sound{Rules::GameSound(code)}), Sound{Rules::GameSound(code)});
    // The text must carry enough digits to restore the number: 123456789.125 needs twelve, and a
    // six-digit format would bring back 123457000.
    for (const double points : {0.0, -3.0, 0.1, 1e15, 123456789.125, 1e300})
        QCOMPARE(reparse(ResearchPoints{points}), ResearchPoints{points});
    StatisticsReply stats;
    stats.name = u"Ann"_s;
    stats.figures = QStringList(StatisticsReply::FigureCount, u"7"_s);
    stats.awards = QList<int>{1, 22, 21, 23, 24, 24};
    QCOMPARE(StatisticsReply::parse(payloadOf(stats.build())), stats);
    // With four figures and no awards, parsing must return four figures rather than a list padded
    // to FigureCount, and awards that are unset rather than an empty list.
    stats.figures.resize(4);
    stats.awards.reset();
    QCOMPARE(StatisticsReply::parse(payloadOf(stats.build())), stats);
    const TournamentInfo info{{u"1"_s, u"2"_s}};
    QCOMPARE(TournamentInfo::parse(payloadOf(info.build())), info);
    TournamentTeams teams;
    // The gap between rows 0 and 3 must survive, so row numbers are restored from the position of
    // each record.
    teams.rows = {{0, u"a"_s}, {3, u"b"_s}};
    QCOMPARE(TournamentTeams::parse(payloadOf(teams.build())), teams);
    QCOMPARE(TeamNames::parse(payloadOf(TeamNames{{u"Red"_s}}.build())), TeamNames{{u"Red"_s}});
    QCOMPARE(BranchLevel::parse(payloadOf(BranchLevel{5, 5}.buildResearched())), std::optional(BranchLevel{5, 5}));
    QCOMPARE(BranchLevel::parse(payloadOf(BranchLevel{-1, 9}.buildAttacked())), std::optional(BranchLevel{-1, 9}));
    QCOMPARE(reparse(LoginRequest{u"1.6"_s, u"Ann"_s, u"pw"_s}), LoginRequest({u"1.6"_s, u"Ann"_s, u"pw"_s}));
    QCOMPARE(reparse(ResearchRequest{3, 4}), ResearchRequest({3, 4}));
    QCOMPARE(reparse(InformationRequest{-2}), InformationRequest{-2});
    QCOMPARE(reparse(TeamJoinRequest{u"Red"_s, QString()}), TeamJoinRequest({u"Red"_s, QString()}));
    QCOMPARE(reparse(TournamentCreateRequest{u"a"_s, u"b"_s, u"c"_s}), TournamentCreateRequest({u"a"_s, u"b"_s, u"c"_s}));
}

void ProtocolTest::chatKindWords()
{
    // The order is that of the enumerators' values 0 to 6, since the loop casts the index to
    // ChatLineKind. A new kind needs its word at the matching place.
    const QStringList words{u"cht"_s, u"ann"_s, u"adm"_s, u"blk"_s, u"tel"_s, u"tem"_s, u"pln"_s};
    for (int k = 0; k < words.size(); ++k) {
        QCOMPARE(kindWord(ChatLineKind(k)).toString(), words[k]);
        QCOMPARE(kindOfWord(words[k]), std::optional(ChatLineKind(k)));
    }
    // Words match exactly: no folding of case, no trimming, and no kind for an empty word. A value
    // past the last kind gives an empty word in the other direction.
    QVERIFY(!kindOfWord(u"CHT"));
    QVERIFY(!kindOfWord(u"cht "));
    QVERIFY(!kindOfWord(u""));
    QVERIFY(kindWord(ChatLineKind(7)).isEmpty());
}

void ProtocolTest::nameRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("validName");
    QTest::addColumn<bool>("validPassword");
    QTest::newRow("four letters") << u"Anna"_s << true << true;
    QTest::newRow("letters and digits") << u"Ann2024"_s << true << true;
    QTest::newRow("twenty characters") << u"Abcdefghij0123456789"_s << true << true;
    // Only names have a longest length: they reach every other player.
    QTest::newRow("twenty-one characters") << u"Abcdefghij01234567890"_s << false << true;
    QTest::newRow("sixty thousand letters") << QString(60000, u'a') << false << true;
    // Four characters is the shortest length for both rules. The builders and parsers do not apply
    // it: "Ann" passes through them in the rows above.
    QTest::newRow("three characters") << u"Ann"_s << false << false;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("a blank") << u"Ann a"_s << false << false;
    // This text and the next are four characters long, so it is the character and not the length
    // that fails them. A Unicode-wide test for letters or digits would accept both.
    QTest::newRow("a non-ASCII letter") << u"Ann\u00E9"_s << false << false;
    QTest::newRow("a full-width digit") << u"Ann\uFF11"_s << false << false;
    QTest::newRow("a delimiter") << (u"Anna"_s + F) << false << false;
}

void ProtocolTest::nameRule()
{
    QFETCH(QString, text);
    QTEST(Rules::isValidUserName(text), "validName");
    QTEST(Rules::isValidPassword(text), "validPassword");
}

void ProtocolTest::nameColourOfScore_data()
{
    // The column type must match the streamed values exactly, which is why the scores below carry
    // the ll suffix.
    QTest::addColumn<qint64>("score");
    QTest::addColumn<int>("code");

    // Limits belong to the higher tier: 999 is still code 0 and 1000 is already code 8. From there
    // the codes fall as the score rises, down to 1 for gold.
    QTest::newRow("below orange: black") << 999ll << 0;
    QTest::newRow("orange") << 1000ll << 8;
    QTest::newRow("red") << 10000ll << 7;
    QTest::newRow("light blue") << 25000ll << 6;
    QTest::newRow("blue") << 50000ll << 5;
    QTest::newRow("silver") << 999999ll << 2;
    QTest::newRow("gold") << 1000000ll << 1;
}

void ProtocolTest::nameColourOfScore()
{
    QFETCH(qint64, score);
    QTEST(Rules::nameColourCodeOfScore(score), "code");
}

void ProtocolTest::soundsAndAwards()
{
    QCOMPARE(Rules::soundFile(Rules::GameSound::GameStart).toString(), u"gamestart.wav"_s);
    QCOMPARE(Rules::soundFile(Rules::GameSound::WinGame).toString(), u"wingame.wav"_s);
    // A sound code must be a whole number within range: 2.5 is refused, not rounded as a research
    // field is, and 7 lies past the last sound.
    QCOMPARE(Rules::soundOfCode(2.0), std::optional(Rules::GameSound::Tick));
    QVERIFY(!Rules::soundOfCode(2.5));
    QVERIFY(!Rules::soundOfCode(7));

    // Every code from 1 to 24 names exactly one award; the colour codes follow the score tier.
    for (int code = 1; code <= 24; ++code)
        QVERIFY2(Rules::awardOfCode(code), qPrintable(QString::number(code)));
    QVERIFY(!Rules::awardOfCode(0) && !Rules::awardOfCode(25));
    // QCOMPARE wants the same type on both sides, so the 24 is made a std::size_t.
    QCOMPARE(Rules::awards().size(), std::size_t(24));
    QCOMPARE(Rules::nameColour(1), (Rules::Rgb{192, 192, 0}));
    QCOMPARE(Rules::nameColour(8), (Rules::Rgb{192, 64, 0}));
    // A code without a colour gives a default-made Rgb instead of failing.
    QCOMPARE(Rules::nameColour(9), Rules::Rgb{});
}

void ProtocolTest::onlineListFieldsOfEveryLength()
{
    // Names and levels of every length to 40, of characters that are no separator though near one
    // (0, 3, and characters that read as negative numbers), so that each separator falls at every
    // place of the blocks the fields are searched in.
    const QChar kinds[] = {u'a', QChar(0), QChar(3), QChar(0x8001), QChar(0xFFFF), QChar(0xE9), QChar(0x0102)};
    // Steps of 3 through seven kinds visit all of them before repeating, and the seed shifts the
    // start. With seed 0 the kinds come in the order 0, 3, 6, 2, 5, 1, 4.
    const auto text = [&kinds](int length, int seed) {
        QString s;
        for (int k = 0; k < length; ++k)
            s += kinds[std::size_t((k * 3 + seed) % std::size(kinds))];
        return s;
    };
    OnlineList wanted;
    QStringList records;
    for (int n = 0; n <= 40; ++n) {
        // Since 41 is prime, (n * 7) % 41 takes each level length from 0 to 40 once while the name
        // grows by one: n = 6 pairs a name of 6 with a level of 1.
        const OnlineList::Player player{n, text(n, n), 3, text((n * 7) % 41, n + 1), n % 2 == 1};
        wanted.players.append(player);
        // The records are joined by hand, so parse() is tested apart from build() and the code
        // page, which would turn a character such as 0x8001 into "?".
        records << QStringList{player.name, u"3"_s, player.level, player.marked ? u"1"_s : u"0"_s}.join(F);
    }
    const OnlineList read = OnlineList::parse(records.join(R));
    QCOMPARE(read.complete, true);
    // A failed QCOMPARE leaves the slot, so equal sizes here keep the loop below from indexing
    // past the end of the wanted list.
    QCOMPARE(read.players.size(), wanted.players.size());
    for (qsizetype i = 0; i < read.players.size(); ++i) {
        // Name and level are compared first so that a failure points to the field; the comparison
        // of whole players then covers the place, the number and the mark.
        QCOMPARE(read.players[i].name, wanted.players[i].name);
        QCOMPARE(read.players[i].level, wanted.players[i].level);
        QCOMPARE(read.players[i], wanted.players[i]);
    }
}

BRISKLORE_TEST_MAIN(ProtocolTest)
#include "tst_protocol.moc"
