// The dispatcher of the server's messages, fed through the frame reader as the connection feeds
// it: what every handler hands to the view, messages that cannot be read, and how messages that
// arrive together, cut apart or carrying tag-like payloads are handled.

#include "session/Dispatcher.h"
#include "session/Fields.h"
#include "session/FrameReader.h"
#include "session/Session.h"
#include "session/Wire.h"
#include "support/RecordingView.h"
#include "support/TestMain.h"

#include <QRandomGenerator>
#include <functional>
#include <utility>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Separates the fields of one record. The messages that carry lists also use R, one level up:
// [onl] and [ttm] split into records with it, and the last field of [bre] holds its awards parted
// by it.
constexpr QChar F = u'\x01';
constexpr QChar R = u'\x02';

// One framed message as the server writes it.
QByteArray msg(const QString &tagAndPayload)
{
    // The zero byte ends the message. Nothing is handed to the dispatcher until the reader has
    // seen it, so a stream built without it stays pending.
    return Wire::encode(tagAndPayload) + '\0';
}

// Puts n - 1 separators between n parts, with none at the end. An empty part stays an empty field,
// so fields({QString(), "1"}) begins with F and still counts as two fields.
QString fields(const QStringList &parts)
{
    return parts.join(F);
}

// One server connection in small: bytes go into the reader, whole messages go on to the
// dispatcher, and the results are read from session and view. The order of the members matters:
// session and view must be constructed before the dispatcher that is given them, and they are
// destroyed after it.
struct Client
{
    Session session;
    RecordingView view;
    Dispatcher dispatcher{session, view};
    FrameReader reader;

    void receive(QByteArrayView bytes)
    {
        reader.append(bytes);
        // One read may complete no message, one or several, so the reader is drained until it has
        // no whole message left. The tail of an unfinished message waits in the reader for the
        // next call, which is why the reader is a member and not a local.
        while (const auto message = reader.next())
            dispatcher.receive(*message);
    }
};

// Turns a list into strings the tables can spell out: "O", the record's index, name, colour,
// level, then "marked" or "plain". Ann with the fields 3, 12, 1 at index 0 is
// "O0|Ann|3|12|marked". A list ended early by a short record has "(cut)" as its last entry.
QStringList describe(const Protocol::OnlineList &list)
{
    return RecordingView::describe(list);
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is
// not a test itself: it builds the table for the slot of the same name, which then runs once for
// each row. The values of a row must match the columns in order and in exact type, and QFETCH must
// name the same type again.
class DispatcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handlers_data();
    void handlers();
    void loginReply_data();
    void loginReply();
    void onlineList_data();
    void onlineList();
    void onlineListAfterList_data();
    void onlineListAfterList();
    void onlineListAfterRandomEdits();
    void chatMessageReadAsItsFields();
    void decodedMessageAsItsBytes();
    void errorEndsOnlyItsOwnMessage_data();
    void errorEndsOnlyItsOwnMessage();
    void payloadIsNeverHandledAsATag_data();
    void payloadIsNeverHandledAsATag();
    void unknownTagsChangeNothing();
    void handlerThatRunsTheEventLoopStillReadsItsText();
    void viewKeepsTextPastTheNextMessage();
    void messageSplitAcrossReadsIsHandledOnceWhole();
    void streamCutAtEveryBytePosition();
};

void DispatcherTest::handlers_data()
{
    // The bytes go in as the server would send them, terminator included. The expected column is
    // the complete list of view calls in order, so an empty list states that the message is
    // dropped without a trace, not merely that no chat line appears.
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("ignoreLogins");
    QTest::addColumn<bool>("languageFilter");
    QTest::addColumn<QStringList>("expected");

    // The flag defaults to "False" because most rows only need one that can be read. Rows about
    // missing or surplus fields build their message with msg and fields instead, as this helper
    // always writes exactly three.
    const auto chat = [](const QString &kind, const QString &line, const QString &flag = u"False"_s) {
        return msg(u"[msg]"_s + fields({kind, line, flag}));
    };

    // A log-in makes two calls, and their order is part of the expectation: first the state
    // changes, then the line naming the user is shown, with kind 3.
    QTest::newRow("[con] logs in") << msg(u"[con]"_s + fields({u"Ann"_s, u"95"_s})) << false << false
                                   << QStringList{u"state True"_s, u"chat 3 Connected as Ann"_s};
    QTest::newRow("[con] with extra fields") << msg(u"[con]"_s + fields({u"Ann"_s, u"1"_s, u"x"_s})) << false << false
                                             << QStringList{u"state True"_s, u"chat 3 Connected as Ann"_s};
    // The name could be read here, yet no call is expected: the reply is taken as a whole or not
    // at all. loginReply checks the same for the session.
    QTest::newRow("[con] with a level that is no number") << msg(u"[con]"_s + fields({u"Ann"_s, u"high"_s}))
                                                          << false << false << QStringList{};
    QTest::newRow("[con] without a level") << msg(u"[con]Ann"_s) << false << false << QStringList{};

    QTest::newRow("[log] shown unchanged") << msg(u"[log]Bob has logged in."_s) << false << false
                                           << QStringList{u"chat 3 Bob has logged in."_s};
    // The payload of [log] is not split into fields, so a separator inside it reaches the view as
    // an ordinary character of the line.
    QTest::newRow("[log] with separators is one line") << msg(u"[log]a"_s + F + u"b"_s) << false << false
                                                       << QStringList{u"chat 3 a"_s + F + u"b"_s};
    // The language filter is on, but the text arrives without the "filtered(...)" that the
    // recording view puts around what it filters. Compare the filtered [msg] row below.
    QTest::newRow("[log] not filtered") << msg(u"[log]Damn"_s) << false << true << QStringList{u"chat 3 Damn"_s};
    QTest::newRow("[log] under Ignore Logins") << msg(u"[log]Bob has logged in."_s) << true << false << QStringList{};
    QTest::newRow("[cap] shows nothing") << msg(u"[cap]anything"_s) << false << false << QStringList{};
    QTest::newRow("[cap] empty") << msg(u"[cap]"_s) << false << false << QStringList{};

    // The number after "chat" is the value of the line's kind, so these seven rows pin the word
    // for each value from 0 to 6. The word blk shares kind 3 with the lines that [log] and [con]
    // show.
    QTest::newRow("[msg] cht") << chat(u"cht"_s, u"Bob: hi"_s) << false << false << QStringList{u"chat 0 Bob: hi"_s};
    QTest::newRow("[msg] ann") << chat(u"ann"_s, u"x"_s) << false << false << QStringList{u"chat 1 x"_s};
    QTest::newRow("[msg] adm") << chat(u"adm"_s, u"x"_s) << false << false << QStringList{u"chat 2 x"_s};
    QTest::newRow("[msg] blk") << chat(u"blk"_s, u"x"_s) << false << false << QStringList{u"chat 3 x"_s};
    QTest::newRow("[msg] tel") << chat(u"tel"_s, u"x"_s) << false << false << QStringList{u"chat 4 x"_s};
    QTest::newRow("[msg] tem") << chat(u"tem"_s, u"x"_s) << false << false << QStringList{u"chat 5 x"_s};
    QTest::newRow("[msg] pln") << chat(u"pln"_s, u"x"_s) << false << false << QStringList{u"chat 6 x"_s};
    // An empty line is still a line: the call is made with empty text, which leaves the blank
    // after the 0 at the end of the recorded string.
    QTest::newRow("[msg] empty line") << chat(u"cht"_s, QString()) << false << false << QStringList{u"chat 0 "_s};
    // The same call as with "False": the flag has to be readable for the line to be shown, but its
    // value does not alter what the view is given.
    QTest::newRow("[msg] flag True") << chat(u"cht"_s, u"x"_s, u"True"_s) << false << false << QStringList{u"chat 0 x"_s};
    // Flags of millions of characters, as a hostile server can send them: read as the short ones.
    const QString digits = [] {
        // Fifteen times 1,048,576 is 15,728,640 characters. They can stay uninitialized at first
        // because the loop below writes each of them before the string is read.
        QString text(15 * 1024 * 1024, Qt::Uninitialized);
        // The digits run 1, 2, ... 9, 0, 1 and so on. Starting at i + 1 matters: the first digit
        // is 1, not 0, so the number really has 15,728,640 digits and is far beyond the range of a
        // double. Behind "0." the same digits make the harmless fraction 0.1234567890...
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(char16_t(u'0' + (i + 1) % 10));
        return text;
    }();
    QTest::newRow("[msg] flag of 15 MB of digits: too large") << chat(u"cht"_s, u"x"_s, digits) << false << false << QStringList{};
    QTest::newRow("[msg] flag of 15 MB of digits after the point") << chat(u"cht"_s, u"x"_s, u"0."_s + digits) << false << false
                                                                   << QStringList{u"chat 0 x"_s};
    // 1 << 20 is 1,048,576 zeros. The length alone must not make the flag too large: its value is
    // 0, which reads as a Boolean, and the line is shown.
    QTest::newRow("[msg] flag of a million zeros") << chat(u"cht"_s, u"x"_s, QString(1 << 20, u'0')) << false << false
                                                   << QStringList{u"chat 0 x"_s};
    // 524,288 blanks come before the word and as many tabs after it. Both kinds of blank are
    // skipped, and the odd capitals show that the word is compared without regard to case.
    QTest::newRow("[msg] flag True among a million blanks") << chat(u"cht"_s, u"x"_s, QString(1 << 19, u' ') + u"tRUE"_s + QString(1 << 19, u'\t'))
                                                            << false << false << QStringList{u"chat 0 x"_s};
    // The one character that spoils the flag is the last of 1,048,577, and the digits before it
    // are too many for a double as well. Either reason is enough to drop the message.
    QTest::newRow("[msg] long flag ending in a letter") << chat(u"cht"_s, u"x"_s, QString(1 << 20, u'1') + u'x') << false << false
                                                        << QStringList{};
    // Beyond ASCII: a no-break space (0xA0) is a blank, an ellipsis (0x85) is not.
    QTest::newRow("[msg] long flag between no-break spaces") << chat(u"cht"_s, u"x"_s, QString(100, u'\u00a0') + u'1' + QString(100, u'\u00a0'))
                                                             << false << false << QStringList{u"chat 0 x"_s};
    // The ellipsis is the single byte 0x85 on the wire. Code that tests bytes for blanks must not
    // take it for one, or the hundred digits behind it would be read as a number and the line
    // shown.
    QTest::newRow("[msg] long flag after an ellipsis") << chat(u"cht"_s, u"x"_s, u'\u2026' + QString(100, u'1')) << false << false
                                                       << QStringList{};
    // A number other than 0 and 1 is a readable Boolean too, the sign included.
    QTest::newRow("[msg] flag as a number") << chat(u"cht"_s, u"x"_s, u"-1"_s) << false << false << QStringList{u"chat 0 x"_s};
    QTest::newRow("[msg] extra fields ignored") << msg(u"[msg]"_s + fields({u"cht"_s, u"x"_s, u"0"_s, u"more"_s}))
                                                << false << false << QStringList{u"chat 0 x"_s};
    QTest::newRow("[msg] filtered") << chat(u"cht"_s, u"Bob: x"_s) << false << true
                                    << QStringList{u"chat 0 filtered(Bob: x)"_s};
    // The kind must match its word exactly. This row and the three after it show that other
    // letters, capitals, a trailing blank and an empty word each drop the message, unlike the
    // flag, where case and surrounding blanks do not count.
    QTest::newRow("[msg] kind outside the table") << chat(u"xyz"_s, u"x"_s) << false << false << QStringList{};
    QTest::newRow("[msg] kind in capitals") << chat(u"CHT"_s, u"x"_s) << false << false << QStringList{};
    QTest::newRow("[msg] kind with a blank") << chat(u"cht "_s, u"x"_s) << false << false << QStringList{};
    QTest::newRow("[msg] empty kind") << chat(QString(), u"x"_s) << false << false << QStringList{};
    QTest::newRow("[msg] only the kind") << msg(u"[msg]cht"_s) << false << false << QStringList{};
    QTest::newRow("[msg] a long line") << chat(u"tem"_s, QString(300, u'x') + u"!"_s) << false << false
                                       << QStringList{u"chat 5 "_s + QString(300, u'x') + u"!"_s};
    // With two fields there is no flag at all, while the "empty flag" row below has a third field
    // with nothing in it. Both messages are dropped, but for different reasons, so both rows are
    // needed.
    QTest::newRow("[msg] without its flag") << msg(u"[msg]"_s + fields({u"cht"_s, u"x"_s})) << false << false
                                            << QStringList{};
    QTest::newRow("[msg] flag not a Boolean") << chat(u"cht"_s, u"x"_s, u"maybe"_s) << false << false << QStringList{};
    QTest::newRow("[msg] empty flag") << chat(u"cht"_s, u"x"_s, QString()) << false << false << QStringList{};
    // The flag has to be checked before the text is passed on: with the filter on, a bad flag
    // still leaves no call behind.
    QTest::newRow("[msg] bad flag is not filtered either") << chat(u"cht"_s, u"x"_s, u"maybe"_s) << false << true
                                                           << QStringList{};

    QTest::newRow("tag in capitals") << msg(u"[MSG]"_s + fields({u"cht"_s, u"x"_s, u"False"_s})) << false << false
                                     << QStringList{};
    QTest::newRow("unknown tag") << msg(u"[zzz]hello"_s) << false << false << QStringList{};
    // A tag is five characters, the brackets included. This message has three and the next row has
    // none, so the length must be checked before the tag is compared.
    QTest::newRow("shorter than a tag") << msg(u"[ms"_s) << false << false << QStringList{};
    QTest::newRow("empty message") << msg(QString()) << false << false << QStringList{};
    // The tag counts only from the first character. A blank before it makes the message unknown,
    // and it is not skipped.
    QTest::newRow("tag not at the start") << msg(u" [log]x"_s) << false << false << QStringList{};
    QTest::newRow("two messages in order")
        << QByteArray(msg(u"[log]one"_s) + chat(u"tel"_s, u"two"_s)) << false << false
        << QStringList{u"chat 3 one"_s, u"chat 4 two"_s};

    // The game messages.
    const auto game = [](const char *name, const QString &message, const QStringList &calls) {
        // The game and side-window messages run with both settings off. The name has to be a plain
        // C string because newRow takes one.
        QTest::newRow(name) << msg(message) << false << false << calls;
    };
    game("[tim] starts the clock", u"[tim]90"_s, {u"clock 90"_s});
    // The number at the start is used and the rest ignored. [sou] is stricter: there "4 and more"
    // is refused, and only blanks around the number are allowed.
    game("[tim] takes the leading number", u"[tim]12 seconds"_s, {u"clock 12"_s});
    game("[tim] empty is 0", u"[tim]"_s, {u"clock 0"_s});
    // A half goes to the even neighbour, so 2.5 gives 2, where rounding halves up would give 3.
    // The level in the [con] reply is rounded the same way.
    game("[tim] rounds half to even", u"[tim]2.5"_s, {u"clock 2"_s});
    // 40000 is above 32767, the largest signed 16-bit value. The message is dropped: the value is
    // neither clamped nor wrapped round to a negative one.
    game("[tim] beyond 16 bits", u"[tim]40000"_s, {});
    game("[tim] overflowing a double", u"[tim]1e999"_s, {});
    game("[tim] infinite", u"[tim]inf"_s, {});
    game("[tim] not a number", u"[tim]-nan"_s, {});
    // The two ends of the double range differ: 1e999 is an error and drops the message, while
    // 1e-999 is too small to hold, becomes 0 and sets the clock.
    game("[tim] far too small is 0", u"[tim]1e-999"_s, {u"clock 0"_s});
    game("[end] like [tim]", u"[end]30"_s, {u"clock 30"_s});
    game("[sou] plays", u"[sou]4"_s, {u"sound 4"_s});
    game("[sou] with a point", u"[sou] 2.0 "_s, {u"sound 2"_s});
    // 7 reads well as a number, but no sound goes with it, so the view is not called.
    game("[sou] no such sound", u"[sou]7"_s, {});
    game("[sou] not a number", u"[sou]4 and more"_s, {});
    game("[sou] overflowing", u"[sou]1e999"_s, {});
    game("[upg] lights", u"[upg]2"_s + F + u"3"_s, {u"light 2 3"_s});
    // Each field gives its leading number: " 2x" is 2 and "3 levels" is 3. The separator at the
    // end adds an empty third field, which is ignored.
    game("[upg] leading numbers", u"[upg] 2x"_s + F + u"3 levels"_s + F, {u"light 2 3"_s});
    game("[upg] without a level", u"[upg]2"_s, {});
    // The first field is fine, but both numbers must be readable and in range before the view is
    // called once with the pair.
    game("[upg] level beyond 16 bits", u"[upg]2"_s + F + u"99999"_s, {});
    game("[att] like [upg]", u"[att]4"_s + F + u"1"_s, {u"light 4 1"_s});
    game("[att] overflowing a double", u"[att]1e999"_s + F + u"1"_s, {});
    game("[att] level overflowing", u"[att]1"_s + F + u"1e999"_s, {});
    // Two calls from one message, in this order: the reset comes before the join.
    game("[clr] resets and joins", u"[clr]"_s, {u"reset"_s, u"autojoin"_s});
    game("[clt] reads no payload", u"[clt]anything"_s, {u"reset"_s, u"autojoin"_s});
    game("[poi] shows the points", u"[poi]250"_s, {u"points 250"_s});
    game("[poi] empty is 0", u"[poi]"_s, {u"points 0"_s});
    // Points keep their fraction, unlike the clock, which rounds. The text after the number is
    // ignored in both.
    game("[poi] with a fraction", u"[poi]12.5 pts"_s, {u"points 12.5"_s});
    game("[poi] overflowing", u"[poi]1e999"_s, {});

    // The side-window messages.
    const QString stats = fields({u"Ann"_s, u"Red"_s, u"17"_s, u"3"_s, u"9"_s, u"120"_s, u"4"_s, u"6"_s, u"1"_s,
                                  u"15230"_s, u"40"_s, u"2"_s, u"6"_s + R + u"11"_s + R + u"20"_s});
    game("[bre] whole", u"[bre]"_s + stats, {u"stats Ann|Red|17|3|9|120|4|6|1|15230|40|2|awards 6,11,20"_s});
    game("[bre] extra fields", u"[bre]"_s + stats + F + u"more"_s,
         {u"stats Ann|Red|17|3|9|120|4|6|1|15230|40|2|awards 6,11,20"_s});
    // Missing fields are no error here. The view gets the two that came, and "no awards" because
    // the thirteenth field was not reached.
    game("[bre] short", u"[bre]Bob"_s + F + u"Blue"_s, {u"stats Bob|Blue|no awards"_s});
    // An empty payload still counts as one empty field, so the view is called with an empty name.
    game("[bre] empty", u"[bre]"_s, {u"stats |no awards"_s});
    // The twelve separators after the name leave fields 2 to 12 empty and make the list the
    // thirteenth field. Of its entries 0, 99, 7a and 1e999 are passed over one by one, and " 24 "
    // is kept as 24: a bad award costs neither the others nor the message.
    game("[bre] awards that are none",
         u"[bre]Cy"_s + QString(11, F) + F + u"0"_s + R + u"99"_s + R + u"7a"_s + R + u"1e999"_s + R + u" 24 "_s,
         {u"stats Cy||||||||||||awards 24"_s});
    // News is one text: the line break and the field separator both reach the view unchanged.
    game("[nws] whole and unsplit", u"[nws]Line one\ntwo"_s + F + u"three"_s,
         {u"news Line one\ntwo"_s + F + u"three"_s});
    game("[tif] four fields", u"[tif]"_s + fields({u"100"_s, u"2500"_s, u"3 of 8"_s, u"12"_s}),
         {u"tif 100|2500|3 of 8|12"_s});
    game("[tif] short", u"[tif]7"_s, {u"tif 7"_s});
    // The view gets four fields at most, so the fifth is dropped, while the short row above passes
    // on the one field there is.
    game("[tif] extra fields", u"[tif]"_s + fields({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}), {u"tif 1|2|3|4"_s});
    // The empty record between the two names is not shown but still counts, so Bob is S2 and not
    // S1.
    game("[ttm] rows keep their index", u"[ttm]Ann"_s + R + R + u"Bob"_s, {u"ttm S0=Ann|S2=Bob"_s});
    game("[ttm] empty", u"[ttm]"_s, {u"ttm "_s});
    // The separator after the last name does not make a third, empty team.
    game("[tdd] names", u"[tdd]Red"_s + F + u"Blue"_s + F, {u"tdd Red|Blue"_s});
}

void DispatcherTest::handlers()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, ignoreLogins);
    QFETCH(bool, languageFilter);
    QFETCH(QStringList, expected);

    // A new client for each row, so neither a log-in nor the settings of one row can reach the
    // next.
    Client client;
    // The settings have to be in place before the bytes go in, as the handlers run inside receive.
    client.view.ignoreLogins = ignoreLogins;
    client.view.languageFilter = languageFilter;
    client.receive(stream);
    // The lists are compared whole, so a call too many or in the wrong place fails the row just as
    // a missing one does.
    QCOMPARE(client.view.calls, expected);
}

void DispatcherTest::loginReply_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<int>("userLevel");
    QTest::addColumn<bool>("loggedIn");

    // Before each row the session holds the typed name "ann" and the level 7 of an earlier log-in.
    QTest::newRow("server's spelling and level") << fields({u"Ann"_s, u"95"_s}) << u"Ann"_s << 95 << true;
    // 90.5 lies halfway between 90 and 91 and goes to the even 90.
    QTest::newRow("level rounded, half to even") << fields({u"Ann"_s, u"90.5"_s}) << u"Ann"_s << 90 << true;
    // An empty name is accepted as long as the level can be read: it replaces the typed one, and
    // the chat line ends after "as ".
    QTest::newRow("empty name") << fields({QString(), u"1"_s}) << QString() << 1 << true;
    // A reply whose level cannot be read changes nothing, the name included.
    QTest::newRow("bad level changes nothing") << fields({u"Ann"_s, u"x"_s}) << u"ann"_s << 7 << false;
    // 40000 reads as a number but does not fit 16 bits, so the session keeps "ann" and 7.
    QTest::newRow("level out of range") << fields({u"Ann"_s, u"40000"_s}) << u"ann"_s << 7 << false;
    QTest::newRow("level overflowing a double") << fields({u"Ann"_s, u"1e999"_s}) << u"ann"_s << 7 << false;
    QTest::newRow("no level") << u"Ann"_s << u"ann"_s << 7 << false;
}

void DispatcherTest::loginReply()
{
    QFETCH(QString, payload);
    QFETCH(QString, userName);
    QFETCH(int, userLevel);
    QFETCH(bool, loggedIn);

    Client client;
    // Values that differ from those in every payload, so that a reply which must change nothing
    // can be told from one that wrote its own.
    client.session.UserName = u"ann"_s;
    client.session.UserLevel = 7;
    client.receive(msg(u"[con]"_s + payload));
    QCOMPARE(client.session.UserName, userName);
    QCOMPARE(int(client.session.UserLevel), userLevel);
    // The name in the chat line is the one the server sent, not the typed "ann": the column
    // already holds that spelling for the rows that log in.
    const QStringList expected = loggedIn ? QStringList{u"state True"_s, u"chat 3 Connected as "_s + userName}
                                          : QStringList{};
    QCOMPARE(client.view.calls, expected);
}

void DispatcherTest::onlineList_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QStringList>("entries");

    const auto rec = [](const QStringList &parts) { return fields(parts); };
    // The fields of a record are name, colour, level and mark, in this order.
    const QString ann = rec({u"Ann"_s, u"3"_s, u"12"_s, u"1"_s});
    // Colour 9 is expected back as 0 in the rows below, like the word "gold": what is no colour
    // code becomes 0, and the player stays in the list.
    const QString bob = rec({u"Bob"_s, u"9"_s, u"4"_s, u"0"_s});

    QTest::newRow("empty payload empties the list") << QString() << QStringList{};
    QTest::newRow("two records") << (ann + R + bob)
                                 << QStringList{u"O0|Ann|3|12|marked"_s, u"O1|Bob|0|4|plain"_s};
    // The index counts records, not players. The empty one takes index 1 without making an entry,
    // so Bob is O2.
    QTest::newRow("empty middle record keeps its index") << (ann + R + R + bob)
                                                         << QStringList{u"O0|Ann|3|12|marked"_s, u"O2|Bob|0|4|plain"_s};
    QTest::newRow("trailing record separator") << (ann + R) << QStringList{u"O0|Ann|3|12|marked"_s};
    QTest::newRow("leading record separator") << (R + ann) << QStringList{u"O1|Ann|3|12|marked"_s};
    // The level is kept as text, leading blank and zero included, while colour and mark are read
    // as numbers.
    QTest::newRow("level shown unchanged") << rec({u"Cy"_s, u"1"_s, u" 07 lvl"_s, u"0"_s})
                                           << QStringList{u"O0|Cy|1| 07 lvl|plain"_s};
    QTest::newRow("colour read as a number") << rec({u"Cy"_s, u" 8.0 "_s, u"2"_s, u"0"_s})
                                             << QStringList{u"O0|Cy|8|2|plain"_s};
    QTest::newRow("colour that is no code") << rec({u"Cy"_s, u"gold"_s, u"2"_s, u"0"_s})
                                            << QStringList{u"O0|Cy|0|2|plain"_s};
    QTest::newRow("mark read as a number") << rec({u"Cy"_s, u"1"_s, u"2"_s, u"1.0"_s})
                                           << QStringList{u"O0|Cy|1|2|marked"_s};
    // Only a value equal to 1 marks a player, so "1.0" does and 2 does not. The mark is not a flag
    // where any number but 0 would count.
    QTest::newRow("mark 2 is no mark") << rec({u"Cy"_s, u"1"_s, u"2"_s, u"2"_s}) << QStringList{u"O0|Cy|1|2|plain"_s};
    QTest::newRow("mark that is a word") << rec({u"Cy"_s, u"1"_s, u"2"_s, u"yes"_s})
                                         << QStringList{u"O0|Cy|1|2|plain"_s};
    // Dee has two of the four fields. She is kept with an empty level and no mark, then reading
    // stops: Bob, though whole, is not in the list, and "(cut)" records the early end.
    QTest::newRow("short record ends the list with what it has")
        << (ann + R + rec({u"Dee"_s, u"2"_s}) + R + bob)
        << QStringList{u"O0|Ann|3|12|marked"_s, u"O1|Dee|2||plain"_s, u"(cut)"_s};
    QTest::newRow("record with a name only") << u"Eve"_s << QStringList{u"O0|Eve|0||plain"_s, u"(cut)"_s};
    // Millions of empty records, as a hostile server can send them: passed over at once, each
    // still counted.
    QTest::newRow("15 million empty records") << QString(15'000'000, R) << QStringList{};
    // The first 2,000,000 separators put Ann at index 2,000,000. Three more after her put Bob at
    // 2,000,003, and 1,000,001 more put the second Ann at 3,000,004. The separator at the end adds
    // an empty record that shows nothing.
    QTest::newRow("players between millions of empty records")
        << (QString(2'000'000, R) + ann + QString(3, R) + bob + QString(1'000'001, R) + ann + R)
        << QStringList{u"O2000000|Ann|3|12|marked"_s, u"O2000003|Bob|0|4|plain"_s, u"O3000004|Ann|3|12|marked"_s};
    QTest::newRow("a short record after millions of empty ones")
        << (QString(1'000'000, R) + rec({u"Dee"_s, u"2"_s}) + R + bob)
        << QStringList{u"O1000000|Dee|2||plain"_s, u"(cut)"_s};
    // Runs of every length between players, with a list of a few records or after as many empty
    // records as make it one of mostly empty records.
    for (const int before : {0, 10'000}) {
        // The run lengths go from 0 to 39, so that a scan which passes over several separators at
        // a time meets its block edges at many offsets.
        QTest::addRow("empty records of every run length after %d", before)
            << [&] {
                   QString list(before, R);
                   // Each turn adds run empty records, then a player, then the separator that ends
                   // the player's record. Odd runs are followed by Ann, even ones by Bob.
                   for (int run = 0; run < 40; ++run)
                       list += QString(run, R) + (run % 2 ? ann : bob) + R;
                   return list;
               }()
            << [&] {
                   QStringList entries;
                   // Works out the indices without parsing. The index moves over the gap, names
                   // the player, then steps past him: with before at 0 the players stand at 0, 2,
                   // 5, 9 and so on.
                   qsizetype index = before;
                   for (int run = 0; run < 40; ++run) {
                       index += run;
                       entries << (run % 2 ? u"O%1|Ann|3|12|marked"_s : u"O%1|Bob|0|4|plain"_s).arg(index);
                       ++index;
                   }
                   return entries;
               }();
    }
}

void DispatcherTest::onlineList()
{
    QFETCH(QString, payload);
    QFETCH(QStringList, entries);

    Client client;
    // A message after the list shows that whatever happened to the list stayed with it.
    client.receive(QByteArray(msg(u"[onl]"_s + payload) + msg(u"[log]after"_s)));
    // Checked first and apart from the calls, because the recorded call holds no more than the
    // number of players.
    QCOMPARE(describe(client.view.onlineList), entries);
    // "(cut)" is a marker and not a player, so it is taken off: the row with Dee has three
    // entries, and the call is "online 2".
    const qsizetype players = entries.size() - entries.count(u"(cut)"_s);
    QCOMPARE(client.view.calls, (QStringList{u"online %1"_s.arg(players), u"chat 3 after"_s}));
}

void DispatcherTest::onlineListAfterList_data()
{
    // Each list is read with the one shown before it to share strings from: whatever the two
    // have in common, the list shown is the new one, read as if alone.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // Colour and mark are the same in all these records, so rows differ by name and level unless
    // they spell out their fields.
    const auto rec = [](const QString &name, const QString &level) { return fields({name, u"3"_s, level, u"0"_s}); };
    const QString ann = rec(u"Ann"_s, u"12"_s), bob = rec(u"Bob"_s, u"4"_s), cy = rec(u"Cy"_s, u"7"_s);
    QTest::newRow("the same list") << (ann + R + bob + R + cy) << (ann + R + bob + R + cy);
    QTest::newRow("one came first") << (bob + R + cy) << (ann + R + bob + R + cy);
    QTest::newRow("the first left") << (ann + R + bob + R + cy) << (bob + R + cy);
    QTest::newRow("two left") << (ann + R + bob + R + cy) << cy;
    QTest::newRow("a level changed") << (ann + R + bob) << (ann + R + rec(u"Bob"_s, u"5"_s));
    QTest::newRow("a name in other letters") << (ann + R + bob) << (rec(u"ANN"_s, u"12"_s) + R + bob);
    // The names change places while the levels stay, so each record looks half familiar. Strings
    // taken over from the wrong record would show here.
    QTest::newRow("one name for another") << (ann + R + bob) << (rec(u"Bob"_s, u"12"_s) + R + rec(u"Ann"_s, u"4"_s));
    QTest::newRow("then empty") << (ann + R + bob) << QString();
    QTest::newRow("after empty") << QString() << (ann + R + bob);
    QTest::newRow("a cut list, then whole") << (ann + R + fields({u"Bob"_s, u"3"_s})) << (ann + R + bob);
    QTest::newRow("whole, then cut") << (ann + R + bob) << (ann + R + fields({u"Bob"_s, u"3"_s}));
    // Both payloads have the same length and the same players. Ann moves from index 0 to 1 while
    // Bob stays at 2, so an entry taken over needs its index worked out again.
    QTest::newRow("gaps move") << (ann + R + R + bob) << (R + ann + R + bob);
    // The records before the first difference and after the last are taken over from the list
    // before: a difference inside a record, at its edge or in its separator reads that record anew.
    QTest::newRow("one came in the middle") << (ann + R + cy) << (ann + R + bob + R + cy);
    QTest::newRow("one left from the middle") << (ann + R + bob + R + cy) << (ann + R + cy);
    QTest::newRow("one came last") << (ann + R + bob) << (ann + R + bob + R + cy);
    QTest::newRow("the last left") << (ann + R + bob + R + cy) << (ann + R + bob);
    QTest::newRow("a name grew at its end") << (ann + R + bob) << (rec(u"Anne"_s, u"12"_s) + R + bob);
    // The name becomes "XBobo", changed at both ends, with the old name still whole in the middle.
    QTest::newRow("a name grew at its start") << (ann + R + bob) << (ann + R + rec(u"Bobo"_s, u"4"_s).prepend(u"X"_s));
    QTest::newRow("a mark at the very end") << (ann + R + bob) << (ann + R + fields({u"Bob"_s, u"3"_s, u"4"_s, u"1"_s}));
    QTest::newRow("a gap came in the middle") << (ann + R + bob + R + cy) << (ann + R + bob + R + R + cy);
    // The payloads differ in one character, R against F. That turns two records of four fields
    // into one of eight, so the record before the difference cannot be taken over either.
    QTest::newRow("a separator for a field") << (ann + R + bob) << (fields({u"Ann"_s, u"3"_s, u"12"_s, u"0"_s, u"Bob"_s, u"3"_s, u"4"_s, u"0"_s}));
    QTest::newRow("a field for a separator") << fields({u"Ann"_s, u"3"_s, u"12"_s, u"0"_s, u"Bob"_s, u"3"_s, u"4"_s, u"0"_s}) << (ann + R + bob);
    QTest::newRow("more fields, then fewer") << (ann + F + u"x"_s + R + bob) << (ann + R + bob);
    QTest::newRow("a short record between the same ones") << (ann + R + bob + R + cy) << (ann + R + fields({u"Bob"_s, u"3"_s}) + R + cy);
    QTest::newRow("a short record, then the list again") << (ann + R + fields({u"Bob"_s, u"3"_s}) + R + cy) << (ann + R + bob + R + cy);
    // The old payload is a complete prefix of the new one, yet the record is not the same: its
    // last field grows from "0" to "00".
    QTest::newRow("one record, a character more") << ann << (ann + u"0"_s);
    // The old list matches the new one from the front and again from the back. The two matches
    // together cover more than the old list has, so the same records must not be counted from both
    // ends.
    QTest::newRow("the list twice") << (ann + R + bob) << (ann + R + bob + R + ann + R + bob);
    // Mostly empty records: such a list is not kept to compare the next one with.
    QTest::newRow("thousands of gaps, then a few") << (QString(20000, R) + ann + R + bob) << (R + ann + R + bob);
    // The last player differs as well, so nothing at the end of the two lists matches past the
    // final fields.
    QTest::newRow("a few gaps, then thousands") << (R + ann + R + bob) << (QString(20000, R) + ann + R + cy);
    QTest::newRow("millions of gaps, then a few") << (QString(3'000'000, R) + ann + R + bob) << (R + ann + R + bob);
    QTest::newRow("a few gaps, then millions") << (R + ann + R + bob) << (QString(3'000'000, R) + ann + R + R + bob);
    // Just kept to be compared with, and just not: four times the players and 4,096 records more.
    QTest::newRow("as many gaps as a list is kept with") << (QString(4096 + 4 * 2 - 2, R) + ann + R + bob) << (R + ann + R + bob);
    // 4,103 gaps and two players are 4,105 records, one above the limit of 4 * 2 + 4096 = 4104.
    // The row before has 4,102 gaps and meets the limit exactly.
    QTest::newRow("one gap more than a list is kept with") << (QString(4096 + 4 * 2 - 1, R) + ann + R + bob) << (R + ann + R + bob);
}

void DispatcherTest::onlineListAfterList()
{
    QFETCH(QString, first);
    QFETCH(QString, second);

    // One client for all five lists. With a new one for each there would be no earlier list to
    // read against, and the test would pass without testing anything.
    Client client;
    // Back and forth, so that each of the lists is read over the other more than once.
    for (const QString &payload : {first, second, first, second, second}) {
        client.receive(msg(u"[onl]"_s + payload));
        // The reference is the payload parsed by itself. Comparing the descriptions first gives a
        // readable message when they differ, and the comparison after it is of the lists
        // themselves.
        QCOMPARE(describe(client.view.onlineList), describe(Protocol::OnlineList::parse(payload)));
        QVERIFY(client.view.onlineList == Protocol::OnlineList::parse(payload));
    }
}

void DispatcherTest::onlineListAfterRandomEdits()
{
    // Lists of a few records, each edited at random from the one before as the server changes
    // its list (players come, go, change level; now and then a gap, a record with a field more or
    // fewer, two records run together or one split): every list shown is the list read alone.
    const QStringList names{u"Ann"_s, u"Bob"_s, u"Cy"_s, u"Annie"_s, u""_s, u"Zo\u00eb"_s, u"\u20acuro"_s};
    // A fixed seed: the same 3000 edits come in every run, so the step named in a failure can be
    // reached again.
    QRandomGenerator random(20261219);
    const auto pick = [&random](const QStringList &from) { return from[random.bounded(int(from.size()))]; };
    // The four draws happen in the order written, because a braced list is evaluated from left to
    // right. That keeps the sequence the same with every compiler.
    const auto record = [&] {
        return fields({pick(names), pick({u"1"_s, u"3"_s, u"9"_s}), pick({u"4"_s, u"12"_s, u""_s}), pick({u"0"_s, u"1"_s})});
    };
    Client client;
    QStringList records;
    for (int step = 0; step < 3000; ++step) {
        // The position may be one past the last record, so that an insertion can also append.
        const int at = int(random.bounded(int(records.size()) + 1));
        // True if there is a record at that position. The edits that change or remove one need
        // this check, and without it the turn leaves the list as it is.
        const bool some = !records.isEmpty() && at < records.size();
        switch (random.bounded(10)) {
        case 0: case 1: case 2: records.insert(at, record()); break;
        case 3: case 4: if (some) records.removeAt(at); break;
        case 5: case 6: if (some) records[at] = record(); break;
        // Half the time a gap, otherwise a record of two fields, which ends the list when it is
        // read.
        case 7: records.insert(at, random.bounded(2) ? QString() : fields({pick(names), u"3"_s})); break;
        case 8: if (some) records[at] += F + pick(names); break;
        default: // the separator after a record becomes a field separator, or one inside a record a record separator
            if (some && at + 1 < records.size() && random.bounded(2)) {
                // The right side of += is evaluated first, so the next record is already out of
                // the list when records[at] is looked up. No reference is held across the removal.
                records[at] += F + records.takeAt(at + 1);
            } else if (some && records[at].contains(F)) {
                const qsizetype cut = records[at].indexOf(F);
                // The rest must be copied into its own record before truncate cuts it off. "Ann",
                // 3, 12, 0 becomes the record "Ann" and a record of the three fields 3, 12, 0.
                records.insert(at + 1, records[at].sliced(cut + 1));
                records[at].truncate(cut);
            }
            break;
        }
        // Now and then a list with no short record, so that the next one is read against it.
        if (records.size() > 12 || random.bounded(8) == 0) {
            // Fewer than three separators means fewer than four fields, the mark of a short
            // record. Gaps are kept, as they do not end a list.
            records.removeIf([](const QString &r) { return !r.isEmpty() && r.count(F) < 3; });
            // Insertions are more frequent than removals, so without a limit the list would keep
            // growing. Twelve records keep each one likely to be edited again.
            while (records.size() > 12)
                records.removeAt(random.bounded(int(records.size())));
        }
        const QString payload = records.join(R);
        client.receive(msg(u"[onl]"_s + payload));
        // Tested by hand and not with QCOMPARE so that the failure can name the step and print the
        // payload with its separators as visible characters.
        if (!(client.view.onlineList == Protocol::OnlineList::parse(payload)))
            QFAIL(qPrintable(u"step %1, list %2: shown %3"_s.arg(step).arg(QString(payload).replace(F, u'|').replace(R, u'#'),
                                                                    describe(client.view.onlineList).join(u", "_s))));
    }
}

void DispatcherTest::chatMessageReadAsItsFields()
{
    // A chat message is read on its bytes. Random payloads of the parts that matter (kind words and
    // near misses, flags in every spelling, separators, bytes that decode to characters above
    // 0x7F), with the filter on and off: the view gets what reading the decoded text field by
    // field gives (at least three fields; the flag a Boolean text; the kind one of the seven words;
    // the line the second field).
    const QList<QByteArray> parts{
        "cht", "tel", "pln", "ch", "chtt", "CHT", "ch\x80", "\x01", "\x01", "\x01", "\x02", "True", "False",
        " true ", "FALSE", "1", "0", "-0.5", "maybe", "", "Bob: hi", ":", "damn", "\x80\x9f\xff", "\x81", "x",
    };
    // The plain way to read a chat message, written out as the reference: split the decoded text,
    // check the count, the flag and the kind, then make the call on a view of its own. It favours
    // being obvious over being fast.
    const auto expected = [](const QString &payload, bool filter) {
        RecordingView view;
        const QStringList fields = payload.split(F);
        if (fields.size() < 3)
            return view.calls;
        // This asks whether the flag can be read, not whether it is true: a message with "False"
        // goes on to be shown.
        if (!Fields::boolean(fields[2]))
            return view.calls;
        // At most one of the seven words equals the first field. If none does, the list of calls
        // stays empty, which is the expectation for an unknown kind.
        for (int k = 0; k <= 6; ++k) {
            if (Protocol::kindWord(ChatLineKind(k)) == fields[0])
                view.AddChatLine(filter ? view.FilterLanguage(fields[1]) : fields[1], ChatLineKind(k));
        }
        return view.calls;
    };
    QRandomGenerator random(20261230);
    // One client for each setting, all the way: each line is read into the storage of the one
    // before it, longer or shorter.
    Client plain;
    // Kept apart from the plain client, so that each setting has its own unbroken run of messages.
    Client filtered;
    filtered.view.languageFilter = true;
    for (int run = 0; run < 20000; ++run) {
        QByteArray payload;
        // From none to six parts. Three of the 26 parts are the field separator, so that enough
        // payloads have the three fields a line needs. No part holds a zero byte, which would end
        // the message early.
        for (int n = int(random.bounded(7)); n > 0; --n)
            payload += parts[random.bounded(int(parts.size()))];
        for (const bool filter : {false, true}) {
            Client &client = filter ? filtered : plain;
            // The calls of earlier runs go, while the client and whatever its dispatcher holds
            // stay in use.
            client.view.calls.clear();
            client.receive(msg(u"[msg]"_s + Wire::decode(payload)));
            const QStringList wanted = expected(Wire::decode(payload), filter);
            // Percent-encoding makes the separators and the bytes above 0x7F readable in the
            // message.
            if (client.view.calls != wanted)
                QFAIL(qPrintable(u"%1: %2 against %3"_s.arg(QString::fromLatin1(payload.toPercentEncoding()),
                                                              client.view.calls.join(u", "_s), wanted.join(u", "_s))));
        }
    }
}

void DispatcherTest::decodedMessageAsItsBytes()
{
    // A message handed over decoded is handled as the bytes it was decoded from, also by the
    // handlers that read bytes.
    const QStringList messages{
        u"[msg]cht"_s + F + u"Zo\u00eb: \u20ac and \u0178"_s + F + u"False"_s,
        u"[onl]"_s + fields({u"\u20acuro"_s, u"3"_s, u"12"_s, u"1"_s}) + R + fields({u"Zo\u00eb"_s, u"1"_s, u"4"_s, u"0"_s}),
        u"[log]\u2122 notice"_s,
    };
    for (const QString &message : messages) {
        // Two clients, so that neither route can lean on what the other left behind.
        Client bytes;
        Client text;
        bytes.receive(msg(message));
        // dispatch takes the decoded text with its tag. No reader and no terminator are involved
        // on this route.
        text.dispatcher.dispatch(message);
        // Without this, two clients that both ignored the message would count as agreeing.
        QVERIFY(!bytes.view.calls.isEmpty());
        QCOMPARE(text.view.calls, bytes.view.calls);
        QCOMPARE(describe(text.view.onlineList), describe(bytes.view.onlineList));
    }
}

void DispatcherTest::errorEndsOnlyItsOwnMessage_data()
{
    QTest::addColumn<QByteArray>("bad");
    // What the bad message itself leaves in the view before the good ones follow: usually nothing,
    // but a list that ends early is still shown with the players read so far.
    QTest::addColumn<QStringList>("effectOfBad");

    QTest::newRow("[msg] without its flag") << msg(u"[msg]"_s + fields({u"cht"_s, u"first"_s})) << QStringList{};
    QTest::newRow("[msg] without any field but the kind") << msg(u"[msg]cht"_s) << QStringList{};
    QTest::newRow("[msg] flag not a Boolean") << msg(u"[msg]"_s + fields({u"cht"_s, u"first"_s, u"?"_s}))
                                              << QStringList{};
    QTest::newRow("[con] with a bad level") << msg(u"[con]"_s + fields({u"Ann"_s, u"x"_s})) << QStringList{};
    QTest::newRow("[onl] with a short record") << msg(u"[onl]"_s + fields({u"Ann"_s, u"1"_s}))
                                               << QStringList{u"online 1"_s};
}

void DispatcherTest::errorEndsOnlyItsOwnMessage()
{
    QFETCH(QByteArray, bad);
    QFETCH(QStringList, effectOfBad);

    // The same message twice, so that a fault which loses just the next message, or everything up
    // to a later one, shows in the count.
    const QByteArray good = msg(u"[msg]"_s + fields({u"cht"_s, u"second"_s, u"False"_s}));
    const QStringList expected = effectOfBad + QStringList{u"chat 0 second"_s, u"chat 0 second"_s};

    // The bad message and two good ones arrive in one read: both good ones are shown.
    Client together;
    // Here the good messages are already in the reader when the bad one is handled, so the loop
    // over the messages has to go on after it.
    together.receive(QByteArray(bad + good + good));
    QCOMPARE(together.view.calls, expected);

    // The same when they arrive one read each.
    Client apart;
    apart.receive(bad);
    apart.receive(good);
    apart.receive(good);
    QCOMPARE(apart.view.calls, expected);
}

void DispatcherTest::payloadIsNeverHandledAsATag_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("expected");

    const QString chatPayload = fields({u"cht"_s, u"hi"_s, u"False"_s});
    // The payload keeps its separators and its "[msg]" in the one line shown. Had it been
    // dispatched again, a line "hi" of kind 0 would appear.
    QTest::newRow("[log] carrying a [msg]") << msg(u"[log][msg]"_s + chatPayload)
                                            << QStringList{u"chat 3 [msg]"_s + chatPayload};
    QTest::newRow("[log] carrying a [con]") << msg(u"[log][con]"_s + fields({u"Eve"_s, u"99"_s}))
                                            << QStringList{u"chat 3 [con]Eve"_s + F + u"99"_s};
    // One tag is taken off, the one at the start of the message. The second belongs to the text.
    QTest::newRow("[log] carrying a [log]") << msg(u"[log][log]x"_s) << QStringList{u"chat 3 [log]x"_s};
    QTest::newRow("[cap] carrying a [msg]") << msg(u"[cap][msg]"_s + chatPayload) << QStringList{};
    QTest::newRow("[con] name beginning with a tag") << msg(u"[con]"_s + fields({u"[log]x"_s, u"3"_s}))
                                                     << QStringList{u"state True"_s, u"chat 3 Connected as [log]x"_s};
    // The text would make a whole online record, so the test also checks that the view's list
    // stays empty.
    QTest::newRow("[nws] beginning with an [onl]") << msg(u"[nws][onl]"_s + fields({u"A"_s, u"1"_s, u"1"_s, u"1"_s}))
                                                   << QStringList{u"news [onl]A"_s + F + u"1"_s + F + u"1"_s + F + u"1"_s};
    QTest::newRow("[tdd] team named like a tag") << msg(u"[tdd][msg]"_s + chatPayload)
                                                 << QStringList{u"tdd [msg]cht|hi|False"_s};
}

void DispatcherTest::unknownTagsChangeNothing()
{
    // Every tag of three lower-case letters but the ones the client handles, and a few that only
    // look like those, with a payload that most handlers would act on: nothing happens, read as
    // bytes or handed over decoded.
    const QStringList handled{u"con"_s, u"log"_s, u"cap"_s, u"tim"_s, u"sou"_s, u"bre"_s, u"end"_s, u"upg"_s, u"clr"_s,
                              u"clt"_s, u"poi"_s, u"att"_s, u"msg"_s, u"nws"_s, u"onl"_s, u"tif"_s, u"ttm"_s, u"tdd"_s};
    const QString payload = fields({u"cht"_s, u"1"_s, u"True"_s, u"1"_s});
    // Capitals, wrong brackets and letters beyond ASCII. The last two are chosen for their low
    // bytes: U+0167 ends in 0x67, the code of "g", and U+015D in 0x5D, that of "]". A comparison
    // that cut characters down to eight bits would take both for [msg].
    QStringList tags{u"[MSG]"_s, u"[msg)"_s, u"(msg]"_s, u"[m\u00e9g]"_s, u"[\u20acsg]"_s, u"[ms\u0167]"_s, u"[msg\u015d"_s};
    // 26 * 26 * 26 gives 17,576 tags. Without the eighteen handled ones and with the seven above,
    // 17,565 are tried.
    for (char16_t a = u'a'; a <= u'z'; ++a) {
        for (char16_t b = u'a'; b <= u'z'; ++b) {
            for (char16_t c = u'a'; c <= u'z'; ++c) {
                const char16_t chars[] = {a, b, c};
                const QString letters = QString::fromUtf16(chars, 3);
                if (!handled.contains(letters))
                    tags << u'[' + letters + u']';
            }
        }
    }
    // Both clients serve all the tags. Their calls must stay empty throughout, so the first tag
    // that causes one is the tag named in the failure.
    Client bytes;
    Client text;
    for (const QString &tag : tags) {
        bytes.receive(msg(tag + payload));
        text.dispatcher.dispatch(QString(tag + payload));
        if (!bytes.view.calls.isEmpty() || !text.view.calls.isEmpty())
            QFAIL(qPrintable(tag + u": "_s + (bytes.view.calls + text.view.calls).join(u", "_s)));
    }
    // The payload is one the handlers act on.
    bytes.receive(msg(u"[tim]"_s + payload));
    // Guards the loop above: were the payload one that no handler acts on, the silence would prove
    // nothing.
    QVERIFY(!bytes.view.calls.isEmpty());
}

void DispatcherTest::handlerThatRunsTheEventLoopStillReadsItsText()
{
    // A view that shows a box runs the event loop inside the handler's call, and the connection
    // may hand the dispatcher more messages meanwhile. The text the outer call was given still
    // reads the same when the box closes, whatever the messages in between were decoded into.
    struct BoxView : RecordingView
    {
        std::function<void()> whileOpen; // the messages that arrive while the box is open
        QStringList readAfter;

        void AddChatLine(QStringView text, ChatLineKind kind) override
        {
            RecordingView::AddChatLine(text, kind);
            // The callback is taken out before it runs. The messages inside it reach this method
            // again, find nothing to run and return, so the nesting is one level deep.
            if (std::function<void()> inner = std::exchange(whileOpen, {})) {
                inner();
                // The view does not own its characters. Reading them only now, after the inner
                // messages, shows whether their storage was written over or given up in the
                // meantime.
                readAfter << text.toString();
            }
        }
    };
    // 3,001 characters, far longer than the outer line, so storage shared with it would have to be
    // overwritten and to grow. The last one does not fit Latin-1.
    const QString longLine = QString(3000, u'x') + u"\u20ac"_s;
    const QStringList outerMessages{
        u"[msg]cht"_s + F + u"Ann: first"_s + F + u"False"_s,
        u"[log]Bob has logged in."_s,
    };
    for (const bool filter : {false, true}) {
        for (const QString &outer : outerMessages) {
            // Built by hand because Client has a plain RecordingView. A new dispatcher each time
            // makes the warm-up line its first message.
            Session session;
            BoxView view;
            view.languageFilter = filter;
            Dispatcher dispatcher(session, view);
            FrameReader reader;
            const auto receive = [&](const QByteArray &bytes) {
                reader.append(bytes);
                while (const auto message = reader.next())
                    dispatcher.receive(*message);
            };
            receive(msg(u"[msg]tel"_s + F + u"Cy: warm-up line"_s + F + u"True"_s)); // the storage is in use
            // Set after the warm-up line, which would otherwise use it up. The three messages
            // cover a long chat line, a long [log] line and a short line after them.
            view.whileOpen = [&] {
                receive(msg(u"[msg]cht"_s + F + longLine + F + u"True"_s) + msg(u"[log]"_s + longLine)
                        + msg(u"[msg]pln"_s + F + u"z"_s + F + u"False"_s));
            };
            // The outer message has a reader of its own. The inner messages are appended to the
            // other one, so the test is about the text the dispatcher hands out and not about
            // bytes a reader may move.
            FrameReader outerReader;
            outerReader.append(msg(outer));
            dispatcher.receive(*outerReader.next());
            const auto chatLine = [&](const QString &line) { return filter ? view.FilterLanguage(line) : line; };
            // sliced(5) takes off the "[log]". Such a line is expected unfiltered with either
            // setting, while the chat line goes through the filter when it is on.
            const QString shown = outer.startsWith(u"[log]"_s) ? outer.sliced(5) : chatLine(u"Ann: first"_s);
            QCOMPARE(view.readAfter, QStringList{shown});
            QCOMPARE(view.calls.size(), 5);
            QCOMPARE(view.calls[2], u"chat 0 "_s + chatLine(longLine));
            QCOMPARE(view.calls[3], u"chat 3 "_s + longLine);
            // The storage is kept again for the messages after.
            receive(msg(u"[msg]cht"_s + F + u"Dee: after"_s + F + u"False"_s));
            QCOMPARE(view.calls.last(), u"chat 0 "_s + chatLine(u"Dee: after"_s));
        }
    }
}

void DispatcherTest::viewKeepsTextPastTheNextMessage()
{
    // A view may keep what it is handed: the line the filter gets is its own (a view may keep it
    // or send it on through a queued signal), and what it copies of the text AddChatLine reads
    // is that text, whatever the messages after it bring: shorter, longer, other bytes.
    struct KeepingView : RecordingView
    {
        // Mutable because FilterLanguage is const. The strings are appended without a deep copy,
        // so they share their characters with what was handed in, and storage reused behind them
        // would show.
        mutable QStringList filterGot; // the strings FilterLanguage was handed, kept as they came
        QStringList shown;              // copies of what AddChatLine read

        QString FilterLanguage(QString text) const override
        {
            filterGot.append(text);
            return RecordingView::FilterLanguage(std::move(text));
        }
        void AddChatLine(QStringView text, ChatLineKind kind) override
        {
            RecordingView::AddChatLine(text, kind);
            // A copy made during the call, which is how a view has to keep text it receives as a
            // QStringView.
            shown.append(text.toString());
        }
    };
    // Long, short, very long, then a single character: later lines both fit into the room of
    // earlier ones and outgrow it.
    const QStringList lines{u"Ann: the first line, kept"_s, u"Bob: two"_s, QString(5000, u'x') + u" \u20ac"_s, u"z"_s};
    for (const bool filter : {false, true}) {
        Session session;
        KeepingView view;
        view.languageFilter = filter;
        Dispatcher dispatcher(session, view);
        FrameReader reader;
        QStringList expectedShown;
        for (const QString &line : lines) {
            // Each chat line is followed in the same read by a [log] line with the same text in
            // capitals, so anything kept from the first would visibly change if it were
            // overwritten.
            reader.append(msg(u"[msg]cht"_s + F + line + F + u"False"_s) + msg(u"[log]"_s + line.toUpper()));
            while (const auto message = reader.next())
                dispatcher.receive(*message);
            // The base class version is called by name. The override would add the line to
            // filterGot and spoil the comparison below.
            expectedShown << (filter ? view.RecordingView::FilterLanguage(line) : line) << line.toUpper();
        }
        QCOMPARE(view.shown, expectedShown);
        // With the filter on, it gets the four chat lines and none of the [log] lines. With it
        // off, it is not called at all.
        QCOMPARE(view.filterGot, filter ? lines : QStringList());
    }
}

void DispatcherTest::payloadIsNeverHandledAsATag()
{
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, expected);

    Client client;
    client.session.UserName = u"ann"_s;
    client.receive(stream);
    QCOMPARE(client.view.calls, expected);
    // Holds for all rows: a tag inside a payload must not fill the online list, not even the one
    // that follows [nws].
    QVERIFY(client.view.onlineList.players.isEmpty());
    // The name may change only in the row that carries a real log-in. In the others "ann" must
    // survive, above all where [log] carries a [con].
    if (!expected.contains(u"state True"_s))
        QCOMPARE(client.session.UserName, u"ann"_s);
}

void DispatcherTest::messageSplitAcrossReadsIsHandledOnceWhole()
{
    const QByteArray whole = msg(u"[msg]"_s + fields({u"cht"_s, u"Bob: hello there"_s, u"False"_s}));
    // The cut falls inside the second field, after the tag, the kind and the start of the line
    // have already arrived.
    const qsizetype cut = whole.indexOf("there");

    Client client;
    client.receive(whole.first(cut));
    QCOMPARE(client.view.calls, QStringList{}); // no terminator yet: nothing is handled

    client.receive(whole.sliced(cut));
    QCOMPARE(client.view.calls, QStringList{u"chat 0 Bob: hello there"_s});

    // A complete message whose terminator has not come is not shown until it comes.
    const QByteArray unterminated = whole.chopped(1);
    client.view.calls.clear();
    client.receive(unterminated);
    QCOMPARE(client.view.calls, QStringList{});
    // The terminator alone, in a read of its own, completes the message that has been waiting.
    client.receive(QByteArray(1, '\0'));
    QCOMPARE(client.view.calls, QStringList{u"chat 0 Bob: hello there"_s});
}

void DispatcherTest::streamCutAtEveryBytePosition()
{
    // Several messages, among them a bad one, non-ASCII text and an online list.
    QByteArray stream;
    stream += msg(u"[con]"_s + fields({u"Ann"_s, u"95"_s}));
    stream += msg(u"[log]Bob has logged in."_s);
    stream += msg(u"[msg]"_s + fields({u"cht"_s, u"Bob: caf\u00E9 \u20AC5"_s, u"True"_s}));
    stream += msg(u"[cap]ignored"_s);
    // Has no flag, so it leaves no call. It and the [cap] message before it are the two of the
    // seven missing from the expected calls.
    stream += msg(u"[msg]"_s + fields({u"tel"_s, u"broken"_s}));
    stream += msg(u"[onl]"_s + fields({u"Ann"_s, u"1"_s, u"95"_s, u"1"_s}) + R + fields({u"Bob"_s, u"4"_s, u"2"_s, u"0"_s}));
    stream += msg(u"[msg]"_s + fields({u"ann"_s, u"Server: bye"_s, u"0"_s}));

    const QStringList expected{
        u"state True"_s,
        u"chat 3 Connected as Ann"_s,
        u"chat 3 Bob has logged in."_s,
        u"chat 0 Bob: caf\u00E9 \u20AC5"_s,
        u"online 2"_s,
        u"chat 1 Server: bye"_s,
    };
    const QStringList expectedList{u"O0|Ann|1|95|marked"_s, u"O1|Bob|4|2|plain"_s};

    // Both ends are included: at 0 the first read is empty, and at stream.size() the second one
    // is. In between, the cut falls on each side of every tag, separator and terminator.
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        Client client;
        client.receive(stream.first(cut));
        client.receive(stream.sliced(cut));
        QVERIFY2(client.view.calls == expected, qPrintable(u"cut at byte %1: "_s.arg(cut) + client.view.calls.join(u" / ")));
        QCOMPARE(describe(client.view.onlineList), expectedList);
        // The level comes from the [con] message at the start of the stream, so this also covers
        // the cuts that fall inside the log-in.
        QCOMPARE(int(client.session.UserLevel), 95);
    }

    // And one byte per read.
    Client client;
    // The reader now has to hold each message together over as many calls as it has bytes, where
    // the loop above splits at most one message.
    for (qsizetype i = 0; i < stream.size(); ++i)
        client.receive(stream.sliced(i, 1));
    QCOMPARE(client.view.calls, expected);
    QCOMPARE(describe(client.view.onlineList), expectedList);
}

// The .moc file has to be included after this class because a class with Q_OBJECT is declared here
// in a source file and not in a header. Without it the meta-object code would be missing when
// linking.
BRISKLORE_TEST_MAIN(DispatcherTest)
#include "tst_dispatcher.moc"
