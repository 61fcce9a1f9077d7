// Feeds arbitrary bytes from the server, cut into arbitrary reads, through FrameReader, the code
// page and the real Dispatcher into a view that applies the typed values to nothing and checks
// them instead. Every parser of the server's messages runs on every message that carries its tag.
//
// Input layout (see fuzz/README.md):
//   byte 0   bits 0-1: message size limit of the reader (16, 256, 4096 or the real limit)
//            bit 2: "Ignore Logins", bit 3: "Language Filter"
//            bit 4: each read is handed to the reader as a QByteArray of its own, as the socket
//            hands it over (kept without a copy), instead of a view of the input
//   byte 1   count c of read sizes (modulo 16); then c bytes, each a read size minus one. The sizes
//            are used in turn until the stream is used up; with c = 0 the stream is one read.
//   rest     the byte stream as the socket delivers it.
//
// Besides the sanitizers, these hold for every input:
//   - the messages taken out of the reader are exactly those of a plain split of the whole
//     stream at the terminator, without those longer than the limit and without the unfinished
//     tail, whatever the cuts; the bytes held for an unfinished message never exceed the limit;
//   - decoding a message and encoding it again gives back its bytes (the code page loses nothing);
//   - every message is handled at most once, by the handler of its own tag: the calls it makes
//     on the view are those of that handler alone, never those of a tag inside its payload;
//   - a log-in reply changes the session only when it is accepted as a whole;
//   - every typed value is well formed (no field holds its separator, indices rise, codes are
//     codes); building it gives one whole message of its tag, and the value read from that
//     message builds a message that reads back as the very same value.

#include "session/ClientView.h"
#include "session/Dispatcher.h"
#include "session/FrameReader.h"
#include "session/Protocol.h"
#include "session/Session.h"
#include "session/Wire.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Protocol;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_inbound: %s\n", what);
    std::abort();
}

void check(bool condition, const char *what)
{
    if (!condition)
        fail(what);
}

bool holds(QStringView text, char16_t c)
{
    return text.contains(QChar(c));
}

// A built message: the tag, then a payload without a terminator, then the one terminator.
void checkBuilt(const QByteArray &built, QStringView tag)
{
    check(built.size() > Wire::TagLength && built.endsWith('\0'), "a built message lacks its terminator");
    check(built.indexOf('\0') == built.size() - 1, "a built message holds a second terminator");
    check(Wire::decode(built.first(Wire::TagLength)) == tag, "a built message has another tag");
}

QString payloadOf(const QByteArray &built)
{
    return Wire::decode(built.sliced(Wire::TagLength, built.size() - Wire::TagLength - 1));
}

template <class T>
T parsed(QStringView payload)
{
    if constexpr (requires { T::parse(payload).has_value(); }) {
        const auto value = T::parse(payload);
        check(value.has_value(), "a built message does not parse");
        return *value;
    } else {
        return T::parse(payload);
    }
}

// Builds the value and parses what was built. Building takes the delimiter bytes out of the
// texts, so the value read back may differ from the first; from then on it is a fixed point:
// building it and parsing that gives the very same value.
template <class T>
void checkRebuilds(const T &value)
{
    const QByteArray built = value.build();
    checkBuilt(built, T::tag);
    const T once = parsed<T>(payloadOf(built));
    const QByteArray again = once.build();
    checkBuilt(again, T::tag);
    check(parsed<T>(payloadOf(again)) == once, "a value read from a built message reads back otherwise");
}

// What one message made the view do.
enum class Call { Chat, State, Caption, Online, Light, Reset, Clock, Sound, AutoJoin, Points, Stats, News, Info, Teams, Names };

class CheckingView : public ClientView
{
public:
    bool ignoreLogins = false;
    bool languageFilter = false;
    // std::vector: comparing empty QLists hands memcmp a null pointer.
    std::vector<Call> calls;
    std::vector<ChatLineKind> kinds;
    QString lastChat;

    void AddChatLine(QStringView text, ChatLineKind kind) override
    {
        check(int(kind) >= 0 && int(kind) <= 6, "a chat line of no kind");
        check(!holds(text, 0), "a chat line holds a terminator");
        calls.push_back(Call::Chat);
        kinds.push_back(kind);
        lastChat = text.toString();
        checkRebuilds(ChatMessage{kind, lastChat, false});
    }
    void SetConnectionState(bool connected) override
    {
        check(connected, "the dispatcher ended a session");
        calls.push_back(Call::State);
    }
    void SetConnectedCaption() override { calls.push_back(Call::Caption); }
    void ShowOnlineList(const OnlineList &list) override
    {
        calls.push_back(Call::Online);
        qsizetype previous = -1;
        for (const OnlineList::Player &p : list.players) {
            check(p.index > previous, "online players out of order");
            previous = p.index;
            check(!holds(p.name, 1) && !holds(p.name, 2) && !holds(p.level, 1) && !holds(p.level, 2),
                  "an online field holds a separator");
            check(p.colourCode >= 0 && p.colourCode <= Rules::NameColourCount, "a colour code out of range");
        }
        OnlineList whole = list;
        whole.complete = true;
        checkRebuilds(whole);
    }
    QString FilterLanguage(QString text) const override { return text; }
    bool IgnoreLoginsChecked() const override { return ignoreLogins; }
    bool LanguageFilterChecked() const override { return languageFilter; }
    void LightBranch(qint16 branch, qint16 level) override
    {
        calls.push_back(Call::Light);
        const BranchLevel value{branch, level};
        check(BranchLevel::parse(payloadOf(value.buildResearched())) == value, "a branch level does not rebuild");
        check(BranchLevel::parse(payloadOf(value.buildAttacked())) == value, "a branch level does not rebuild");
    }
    void ResetLights() override { calls.push_back(Call::Reset); }
    void StartGameClock(qint16 seconds) override
    {
        calls.push_back(Call::Clock);
        checkRebuilds(ClockTime{seconds});
    }
    void PlayGameSound(Rules::GameSound sound) override
    {
        calls.push_back(Call::Sound);
        check(!Rules::soundFile(sound).isEmpty(), "a sound without a file");
        checkRebuilds(Sound{sound});
    }
    void AutoJoin() override { calls.push_back(Call::AutoJoin); }
    void ShowResearchPoints(double points) override
    {
        calls.push_back(Call::Points);
        check(std::isfinite(points), "research points that are not finite");
        checkRebuilds(ResearchPoints{points});
    }
    void ShowStatistics(const StatisticsReply &reply) override
    {
        calls.push_back(Call::Stats);
        check(!holds(reply.name, 1), "a statistics name holds a separator");
        check(reply.figures.size() <= StatisticsReply::FigureCount, "too many figures");
        for (const QString &figure : reply.figures)
            check(!holds(figure, 1), "a figure holds a separator");
        if (reply.awards) {
            check(reply.figures.size() == StatisticsReply::FigureCount, "awards before all figures");
            for (const int code : *reply.awards)
                check(Rules::awardOfCode(code) != nullptr, "an award code that names no award");
        }
        checkRebuilds(reply);
    }
    void ShowNews(QString text) override
    {
        calls.push_back(Call::News);
        checkRebuilds(News{text});
    }
    void ShowTournamentInfo(const TournamentInfo &info) override
    {
        calls.push_back(Call::Info);
        check(!info.values.isEmpty() && info.values.size() <= TournamentInfo::FieldCount, "tournament figures out of count");
        for (const QString &value : info.values)
            check(!holds(value, 1), "a tournament figure holds a separator");
        checkRebuilds(info);
    }
    void ShowTournamentTeams(const TournamentTeams &teams) override
    {
        calls.push_back(Call::Teams);
        qsizetype previous = -1;
        for (const TournamentTeams::Row &row : teams.rows) {
            check(row.index > previous, "team rows out of order");
            previous = row.index;
            check(!row.text.isEmpty() && !holds(row.text, 2), "an empty row or one holding a separator");
        }
        checkRebuilds(teams);
    }
    void ShowTeamNames(const TeamNames &names) override
    {
        calls.push_back(Call::Names);
        for (const QString &name : names.names)
            check(!name.isEmpty() && !holds(name, 1), "an empty team name or one holding a separator");
        checkRebuilds(names);
    }
};

// The calls the handler of a tag may make, in order: a message makes exactly one of the lists
// (an empty list where nothing is shown).
std::vector<std::vector<Call>> allowedCalls(QStringView tag)
{
    using C = Call;
    if (tag == Tag::Con)
        return {{}, {C::State, C::Chat}};
    if (tag == Tag::Log || tag == Tag::Msg)
        return {{}, {C::Chat}};
    if (tag == Tag::Tim || tag == Tag::End)
        return {{}, {C::Clock}};
    if (tag == Tag::Sou)
        return {{}, {C::Sound}};
    if (tag == Tag::Upg || tag == Tag::Att)
        return {{}, {C::Light}};
    if (tag == Tag::Clr || tag == Tag::Clt)
        return {{C::Reset, C::AutoJoin}};
    if (tag == Tag::Poi)
        return {{}, {C::Points}};
    if (tag == Tag::Bre)
        return {{C::Stats}};
    if (tag == Tag::Nws)
        return {{C::News}};
    if (tag == Tag::Onl)
        return {{C::Online}};
    if (tag == Tag::Tif)
        return {{C::Info}};
    if (tag == Tag::Ttm)
        return {{C::Teams}};
    if (tag == Tag::Tdd)
        return {{C::Names}};
    return {{}}; // "[cap]", unknown tags and pieces shorter than a tag
}

QList<QByteArray> referenceSplit(QByteArrayView stream, qsizetype limit)
{
    QList<QByteArray> messages;
    qsizetype start = 0;
    for (;;) {
        const void *hit = std::memchr(stream.data() + start, '\0', size_t(stream.size() - start));
        if (!hit)
            return messages; // the unfinished tail is never handed out
        const qsizetype end = static_cast<const char *>(hit) - stream.data();
        if (end - start <= limit)
            messages.append(QByteArray(stream.data() + start, end - start));
        start = end + 1;
    }
}

void dispatchAndCheck(Dispatcher &dispatcher, Session &session, CheckingView &view, QByteArrayView bytes, const QString &text)
{
    const QString nameBefore = session.UserName;
    const qint16 levelBefore = session.UserLevel;
    view.calls.clear();
    view.kinds.clear();
    dispatcher.receive(bytes);

    const QStringView tag = QStringView(text).first(std::min<qsizetype>(text.size(), Wire::TagLength));
    const std::vector<std::vector<Call>> allowed = allowedCalls(tag);
    check(std::find(allowed.begin(), allowed.end(), view.calls) != allowed.end(), "a message made calls that are not its own handler's");
    if (tag == Tag::Con) {
        if (view.calls.empty()) {
            check(session.UserName == nameBefore && session.UserLevel == levelBefore, "a refused log-in reply changed the session");
        } else {
            check(view.lastChat == u"Connected as " + session.UserName, "a log-in reply wrote another line");
            check(!holds(session.UserName, 1), "a user name holds a separator");
        }
    }
    if (tag == Tag::Con && !view.calls.empty())
        checkRebuilds(LoginReply{session.UserName, session.UserLevel});
    if (tag == Tag::Log) {
        if (!view.calls.empty())
            check(view.lastChat == text.sliced(Wire::TagLength) && view.kinds.front() == ChatLineKind::Black, "a notice was changed");
        checkRebuilds(LoginNotice::parse(QStringView(text).sliced(Wire::TagLength)));
    }
    // Its text is never shown; its parser still runs here.
    if (tag == Tag::Cap)
        checkRebuilds(Caption::parse(QStringView(text).sliced(Wire::TagLength)));
    if (tag == Tag::Msg && !view.calls.empty())
        check(!holds(view.lastChat, 1), "a chat line holds a field separator");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static constexpr qsizetype Limits[] = {16, 256, 4096, FrameReader::DefaultLimit};
    const uint8_t flags = data[0];
    const qsizetype limit = Limits[flags & 3];
    const size_t cutCount = data[1] % 16;
    if (size < 2 + cutCount)
        return 0;
    const uint8_t *cuts = data + 2;
    const QByteArrayView stream(reinterpret_cast<const char *>(data + 2 + cutCount), qsizetype(size - 2 - cutCount));

    Session session;
    CheckingView view;
    view.ignoreLogins = flags & 4;
    view.languageFilter = flags & 8;
    Dispatcher dispatcher(session, view);
    FrameReader reader(limit);

    QList<QByteArray> taken;
    qsizetype at = 0;
    size_t cut = 0;
    while (at < stream.size()) {
        qsizetype length = stream.size() - at;
        if (cutCount > 0) {
            length = std::min<qsizetype>(length, qsizetype(cuts[cut]) + 1);
            cut = (cut + 1) % cutCount;
        }
        if (flags & 16)
            reader.append(stream.sliced(at, length).toByteArray());
        else
            reader.append(stream.sliced(at, length));
        at += length;
        while (const auto message = reader.next()) {
            const QString text = Wire::decode(*message);
            const QByteArray bytes = message->toByteArray();
            check(Wire::encode(text) == bytes, "the code page did not round-trip a message");
            dispatchAndCheck(dispatcher, session, view, *message, text);
            // The view is still the message after it was handled.
            check(message->toByteArray() == bytes, "a message changed while it was handled");
            taken.append(bytes);
        }
        check(reader.pendingSize() <= limit, "the reader holds more than its limit");
    }

    check(taken == referenceSplit(stream, limit), "the reader's messages differ from a plain split of the stream");
    return 0;
}
