/*
 * Turns the payloads of session messages into typed values and builds messages from such values,
 * in both directions. Parts splits fields, while a chat message and the records of the online list
 * are cut by searching for the separator directly. Many parses give nothing when a required field
 * is missing or unreadable; the list, statistics and tournament replies keep what could be read.
 * For building, Joiner assembles the payload and message() hands it with its tag to Wire. The
 * online list and the tournament teams drop empty records but keep the index of the others, so
 * that building can restore the gaps.
 */
#include "session/Protocol.h"

#include "session/Fields.h"
#include "session/Wire.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Protocol {
namespace {

constexpr QChar FieldSep = QChar(Wire::FieldSeparator);
constexpr QChar RecordSep = QChar(Wire::RecordSeparator);

// Walks the parts of a text between separators, from the first to the last. A text always has
// a first part (an empty text has one empty part); a trailing separator gives an empty last one.
class Parts
{
public:
    // The text is only viewed, never copied: it has to outlive the walker and the parts taken from
    // it.
    explicit Parts(QStringView text, QChar separator = FieldSep) : m_text(text), m_separator(separator) {}

    // The next part; nothing once the text has no more.
    std::optional<QStringView> next()
    {
        // The test is > and not >=, because after a trailing separator m_at equals the size once
        // and that position still gives the empty last part. For "a" and a separator (size 2) the
        // parts start at 0 and 2, and the third call finds m_at at 3.
        if (m_at > m_text.size())
            return std::nullopt;
        qsizetype end = m_text.indexOf(m_separator, m_at);
        if (end < 0)
            end = m_text.size();
        const QStringView part = m_text.sliced(m_at, end - m_at);
        // Steps over the separator; after the last part this is one past the size, which is what
        // ends the walk.
        m_at = end + 1;
        return part;
    }

private:
    QStringView m_text;
    QChar m_separator;
    qsizetype m_at = 0;
};

// Texts joined by a separator, each without delimiters.
class Joiner
{
public:
    explicit Joiner(QChar separator = FieldSep) : m_separator(separator) {}

    // Drops each character whose code is not above that of the record separator, so a text can
    // never start a new record. A text left empty still counts as a part and keeps its place among
    // the fields.
    Joiner &text(QStringView value)
    {
        separate();
        for (const QChar c : value) {
            if (c.unicode() > Wire::RecordSeparator)
                m_out += c;
        }
        return *this;
    }
    Joiner &number(qint64 value)
    {
        separate();
        m_out += QString::number(value);
        return *this;
    }
    // A part that is already built (a record of fields, a list of records).
    Joiner &part(const QString &built)
    {
        separate();
        // Added unfiltered, since it holds separators that must stay; a raw text belongs in text()
        // instead.
        m_out += built;
        return *this;
    }
    // The separator that ends the last part, where a message ends with one.
    Joiner &end()
    {
        // Leaves m_started alone, so a part added after this would put a second separator and with
        // it an empty part between.
        m_out += m_separator;
        return *this;
    }
    const QString &result() const { return m_out; }

private:
    void separate()
    {
        // A flag rather than a test for empty output: when the first part is empty, the second
        // still needs a separator in front of it.
        if (m_started)
            m_out += m_separator;
        m_started = true;
    }

    QChar m_separator;
    QString m_out;
    bool m_started = false;
};

QByteArray message(QStringView tag, QStringView payload)
{
    return Wire::buildMessage(tag, payload);
}

// A number as the client writes it back: whole numbers without a point, others exactly.
QString numberText(double value)
{
    // The bound keeps the cast within the range of qint64 and in the region where a double holds
    // whole numbers exactly. 12.0 gives "12"; infinity and NaN fail the test and go to the line
    // below.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // Seventeen significant digits are enough to read the same double back.
    return QString::number(value, 'g', 17);
}

// The leading number of a text as a 16-bit integer; nothing when it does not fit or overflows.
std::optional<qint16> leadingInt16(QStringView text)
{
    const std::optional<double> value = Fields::leadingNumber(text);
    return value ? Fields::toInt16(*value) : std::nullopt;
}

// An award code as the statistics reply writes it: the whole text a number equal to the code of
// an award ("7a" and the like name none).
std::optional<int> awardCode(QStringView text)
{
    const std::optional<double> value = Fields::number(text);
    if (!value)
        return std::nullopt;
    const auto awards = Rules::awards();
    // Compared as doubles, so a code with a fraction matches no award instead of being cut down to
    // one.
    const auto award = std::find_if(awards.begin(), awards.end(), [&](const Rules::Award &a) { return *value == double(a.code); });
    return award == awards.end() ? std::nullopt : std::optional<int>(award->code);
}

// A name colour code: the whole text a number from 1 to 8; 0 for any other text.
int colourCode(QStringView text)
{
    const std::optional<double> value = Fields::number(text);
    // The range is checked before the cast below, which would be undefined for a value too large
    // for int. 3 passes, 3.5 fails the floor test, and so does NaN, which slips through both range
    // tests.
    if (!value || *value < 1 || *value > Rules::NameColourCount || *value != std::floor(*value))
        return 0;
    return int(*value);
}

// The position of a word is the value of its ChatLineKind, used in both directions by kindWord()
// and kindOf(): the order here and that of the enumerators must change together.
constexpr std::array<QStringView, 7> KindWords = {u"cht", u"ann", u"adm", u"blk", u"tel", u"tem", u"pln"};

// A character and a byte compare as the byte's Latin-1 character.
bool sameCharacter(QChar a, QChar b)
{
    return a == b;
}
bool sameCharacter(QChar a, char b)
{
    // Without the cast, a byte from 0x80 up would be negative where char is signed and would never
    // equal its character.
    return a.unicode() == static_cast<unsigned char>(b);
}

// The kind a word names, compared case-sensitively; Word is text or the word's bytes.
template <typename Word>
std::optional<ChatLineKind> kindOf(Word word)
{
    const auto found = std::find_if(KindWords.begin(), KindWords.end(), [word](QStringView kind) {
        // The form of std::equal with both ends also compares the lengths, so neither "ch" nor
        // "chts" passes for "cht".
        return std::equal(kind.begin(), kind.end(), word.begin(), word.end(), [](QChar a, auto b) { return sameCharacter(a, b); });
    });
    if (found == KindWords.end())
        return std::nullopt;
    return ChatLineKind(found - KindWords.begin());
}

} // namespace

QString withoutDelimiters(QStringView text)
{
    return Joiner().text(text).result();
}

QStringView kindWord(ChatLineKind kind)
{
    const int index = int(kind);
    // A value outside the table gives an empty word, which kindOf() matches to no kind when the
    // message is read back.
    return index >= 0 && index < int(KindWords.size()) ? KindWords[std::size_t(index)] : QStringView();
}

std::optional<ChatLineKind> kindOfWord(QStringView word)
{
    return kindOf(word);
}

QByteArray textMessage(QStringView tag, QStringView text)
{
    // The whole text becomes a single field: separators inside it are removed, not kept as field
    // bounds.
    return message(tag, withoutDelimiters(text));
}

// Server to client ----------------------------------------------------------------------------

std::optional<LoginReply> LoginReply::parse(QStringView payload)
{
    // The first part can be dereferenced unchecked because Parts always has one; the level may be
    // missing. Fields after the level are ignored.
    Parts parts(payload);
    const QStringView name = *parts.next();
    const std::optional<QStringView> levelText = parts.next();
    if (!levelText)
        return std::nullopt;
    const std::optional<qint16> level = Fields::wholeNumber(*levelText);
    if (!level)
        return std::nullopt;
    return LoginReply{name.toString(), *level};
}

QByteArray LoginReply::build() const
{
    return message(tag, Joiner().text(userName).number(level).result());
}

std::optional<ChatMessage> ChatMessage::parse(QStringView payload)
{
    // Decoded text goes back to the bytes it came from unchanged.
    return parse(QByteArrayView(Wire::encode(payload)));
}

std::optional<ChatMessage> ChatMessage::parse(QByteArrayView payload)
{
    const std::optional<Bytes> message = read(payload);
    if (!message)
        return std::nullopt;
    // The line is decoded only here, once the kind and the flag are known to be good; read()
    // itself just cuts it out of the payload.
    return ChatMessage{message->kind, Wire::decode(message->line), message->flag};
}

// Past this many bytes a chat message's flag is read on its bytes where it can be.
constexpr qsizetype LongFlag = 64;

std::optional<ChatMessage::Bytes> ChatMessage::read(QByteArrayView payload)
{
    // Every byte is one character of the code page and the separator is a byte of its own, so the
    // fields are found on the bytes; the kind word, which is ASCII when it is one at all, is
    // compared as Latin-1, and only the flag is decoded to be read.
    const char separator = char(Wire::FieldSeparator);
    // With | for the separator, "cht|hi|True" gives wordEnd 3 and lineEnd 6; no third separator
    // follows, so flagEnd becomes the size, 11. The line is then the 2 bytes from 4 and the flag
    // the 4 bytes from 7. Both separators are required, and fields after the flag are ignored.
    const qsizetype wordEnd = payload.indexOf(separator);
    const qsizetype lineEnd = wordEnd < 0 ? -1 : payload.indexOf(separator, wordEnd + 1);
    if (lineEnd < 0)
        return std::nullopt;
    qsizetype flagEnd = payload.indexOf(separator, lineEnd + 1);
    if (flagEnd < 0)
        flagEnd = payload.size();
    // The server spells the flag "True" or "False"; any other text is read by the rule.
    const QByteArrayView flagText = payload.sliced(lineEnd + 1, flagEnd - lineEnd - 1);
    // A long flag (only a hostile server sends one) of ASCII bytes is read on its bytes, which are
    // its characters: decoding millions of them would be most of the work.
    const auto isAscii = [](QByteArrayView bytes) { return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }); };
    // The order goes from cheap to costly: the two usual spellings need no decoding, a long ASCII
    // flag is read in place, and only short odd ones or those with bytes from 0x80 up are decoded.
    const std::optional<bool> flag = flagText == "True" ? true
        : flagText == "False"                           ? false
        : flagText.size() > LongFlag && isAscii(flagText) ? Fields::booleanOfAscii(flagText)
                                                        : Fields::boolean(Wire::decode(flagText));
    const std::optional<ChatLineKind> kind = kindOf(payload.first(wordEnd));
    if (!flag || !kind)
        return std::nullopt;
    return Bytes{*kind, payload.sliced(wordEnd + 1, lineEnd - wordEnd - 1), *flag};
}

QByteArray ChatMessage::build() const
{
    return message(tag, Joiner().text(kindWord(kind)).text(line).text(flag ? u"True" : u"False").result());
}

OnlineList OnlineList::parse(QStringView payload)
{
    OnlineList list;
    QList<Player> none;
    // The end is one past the size so that an empty last record is counted too. With an empty list
    // before and match equal to matchEnd, no strings are taken over.
    readRecords(payload, 0, payload.size() + 1, 0, list.players, list.complete, none, 0, 0, nullptr);
    return list;
}

// Reads the records that start from `from` up to `to` and appends a player for each that is not
// empty. The positions in `starts` count from the beginning of `payload`, so a caller that passes
// a slice must shift them. Strings that read the same are moved out of `before`, which leaves its
// matched players without them: afterwards that list is only fit to be replaced.
qsizetype OnlineList::readRecords(QStringView payload, qsizetype from, qsizetype to, qsizetype index, QList<Player> &into,
                                  bool &complete, QList<Player> &before, qsizetype match, qsizetype matchEnd,
                                  std::vector<qsizetype> *starts)
{
    // Only ever moves forward, past each player matched, so strings already moved out are not
    // compared again.
    qsizetype next = match; // where the players of the list before are matched next
    const auto sameName = [&](qsizetype at, QStringView name) { return at < matchEnd && before.at(at).name == name; };
    // One past the size is allowed because a record may start at the very end: an empty payload
    // holds one empty record, and so does the place after a trailing separator.
    const qsizetype stop = std::min(to, payload.size() + 1);
    for (qsizetype at = from; at < stop; ++index) {
        // Noted before the empty test, so that the entries of `starts` match record indexes and
        // not players.
        if (starts)
            starts->push_back(at);
        qsizetype end = payload.indexOf(RecordSep, at);
        if (end < 0)
            end = payload.size();
        const QStringView record = payload.sliced(at, end - at);
        at = end + 1; // past the end after the last record
        // An empty record gives no player but still uses up an index, through the increment in the
        // loop header.
        if (record.isEmpty())
            continue;
        Parts fields(record);
        const QStringView name = *fields.next();
        const std::optional<QStringView> colour = fields.next();
        // Each field is asked for only if the one before it was there, so a mark implies a colour
        // and a level.
        const std::optional<QStringView> level = colour ? fields.next() : std::nullopt;
        const std::optional<QStringView> mark = level ? fields.next() : std::nullopt;

        Player &player = into.emplace_back();
        player.index = index;
        Player *found = nullptr;
        // Looking one player ahead bridges a single departure. With A, B, C before and A, C now, C
        // fails against B, matches the one after it, and `next` goes to 3. For a newcomer nothing
        // matches and `next` stays, so the player after it is still found.
        if (sameName(next, name)) {
            found = &before[next++];
        } else if (sameName(next + 1, name)) {
            found = &before[next + 1];
            next += 2;
        }
        player.name = found ? std::move(found->name) : name.toString();
        if (colour)
            player.colourCode = colourCode(*colour);
        // Independent of the name: a player whose level changed keeps the old name string and gets
        // a new level string.
        if (level)
            player.level = found && found->level == *level ? std::move(found->level) : level->toString();
        // A record without its fourth field ends the reading. Its player stays in the list with
        // the fields it had, and the index is raised by hand because the loop's increment is not
        // reached.
        if (!mark) {
            complete = false;
            return index + 1;
        }
        // Text that is not a number compares unequal to 1.0 and leaves the player unmarked.
        player.marked = Fields::number(*mark) == 1.0;
    }
    return index;
}

QByteArray OnlineList::build() const
{
    Joiner records(RecordSep);
    qsizetype next = 0;
    for (const Player &player : players) {
        // Writes an empty record for each index without a player: players at 0 and 2 give one
        // empty record between them, and parsing finds the same indexes again. This needs the
        // players in rising order of index. Empty records after the last player are not restored.
        for (; next < player.index; ++next)
            records.part(QString());
        records.part(Joiner().text(player.name).number(player.colourCode).text(player.level).number(player.marked ? 1 : 0).result());
        ++next;
    }
    return message(tag, records.result());
}

std::optional<ClockTime> ClockTime::parse(QStringView payload)
{
    const std::optional<qint16> seconds = leadingInt16(payload);
    if (!seconds)
        return std::nullopt;
    return ClockTime{*seconds};
}

QByteArray ClockTime::build() const
{
    return message(tag, QString::number(seconds));
}

std::optional<Sound> Sound::parse(QStringView payload)
{
    const std::optional<double> code = Fields::number(payload);
    if (!code)
        return std::nullopt;
    const std::optional<Rules::GameSound> sound = Rules::soundOfCode(*code);
    if (!sound)
        return std::nullopt;
    return Sound{*sound};
}

QByteArray Sound::build() const
{
    return message(tag, QString::number(int(sound)));
}

std::optional<BranchLevel> BranchLevel::parse(QStringView payload)
{
    Parts parts(payload);
    // Each step runs only if the one before gave a value, so a level at the end means the branch
    // is there as well.
    const std::optional<qint16> branch = leadingInt16(*parts.next());
    const std::optional<QStringView> levelText = branch ? parts.next() : std::nullopt;
    const std::optional<qint16> level = levelText ? leadingInt16(*levelText) : std::nullopt;
    if (!level)
        return std::nullopt;
    return BranchLevel{*branch, *level};
}

QByteArray BranchLevel::buildResearched() const
{
    return message(Tag::Upg, Joiner().number(branch).number(level).result());
}

QByteArray BranchLevel::buildAttacked() const
{
    // Same payload as buildResearched(); only the tag tells the two messages apart.
    return message(Tag::Att, Joiner().number(branch).number(level).result());
}

QByteArray ClearBoard::build() const
{
    return message(tag, {});
}

std::optional<ResearchPoints> ResearchPoints::parse(QStringView payload)
{
    const std::optional<double> points = Fields::leadingNumber(payload);
    if (!points)
        return std::nullopt;
    return ResearchPoints{*points};
}

QByteArray ResearchPoints::build() const
{
    return message(tag, numberText(points));
}

// Never fails: a reply that ends early keeps the name and the figures read so far. Awards stay
// unset when their field is missing, whereas a field that names no known award gives an empty
// list.
StatisticsReply StatisticsReply::parse(QStringView payload)
{
    StatisticsReply reply;
    Parts parts(payload);
    reply.name = parts.next()->toString();
    reply.figures.reserve(FigureCount);
    for (qsizetype k = 0; k < FigureCount; ++k) {
        const std::optional<QStringView> figure = parts.next();
        if (!figure)
            return reply;
        reply.figures.append(figure->toString());
    }
    const std::optional<QStringView> codes = parts.next();
    if (!codes)
        return reply;
    QList<int> awards;
    Parts records(*codes, RecordSep);
    for (std::optional<QStringView> code = records.next(); code; code = records.next()) {
        if (const std::optional<int> award = awardCode(*code))
            awards.append(*award);
    }
    reply.awards = std::move(awards);
    return reply;
}

QByteArray StatisticsReply::build() const
{
    Joiner fields;
    fields.text(name);
    for (const QString &figure : figures)
        fields.text(figure);
    if (awards) {
        // Fills up missing figures with empty fields, because parse() takes the awards from the
        // field after exactly FigureCount figures. They come back as empty strings.
        for (qsizetype k = figures.size(); k < FigureCount; ++k)
            fields.text({});
        Joiner codes(RecordSep);
        for (const int code : *awards)
            codes.number(code);
        // Added with part(), since text() would strip the separators between the codes. An empty
        // list still writes its empty field, which keeps it distinct from unset awards.
        fields.part(codes.result());
    }
    return message(tag, fields.result());
}

TournamentInfo TournamentInfo::parse(QStringView payload)
{
    TournamentInfo info;
    Parts parts(payload);
    // Stops at FieldCount values and ignores further fields; a shorter payload simply gives fewer
    // values.
    for (std::optional<QStringView> value = parts.next(); value && info.values.size() < FieldCount; value = parts.next())
        info.values.append(value->toString());
    return info;
}

QByteArray TournamentInfo::build() const
{
    Joiner fields;
    for (const QString &value : values)
        fields.text(value);
    return message(tag, fields.result());
}

TournamentTeams TournamentTeams::parse(QStringView payload)
{
    TournamentTeams teams;
    Parts records(payload, RecordSep);
    qsizetype index = 0;
    // The index rises for empty records too, so a row keeps its position in the payload even
    // though empty ones are not stored.
    for (std::optional<QStringView> record = records.next(); record; record = records.next(), ++index) {
        if (!record->isEmpty())
            teams.rows.append(Row{index, record->toString()});
    }
    return teams;
}

TournamentTeams TournamentTeams::fromTexts(const QStringList &texts)
{
    TournamentTeams teams;
    // The index is the row count before the append, hence the position of the text. Unlike
    // parse(), this stores a row for an empty text as well.
    for (const QString &text : texts)
        teams.rows.append(Row{teams.rows.size(), text});
    return teams;
}

QByteArray TournamentTeams::build() const
{
    Joiner records(RecordSep);
    qsizetype next = 0;
    for (const Row &row : rows) {
        // Puts back the empty records that parse() left out, so rows at 1 and 3 come out with one
        // empty record before each. The rows must be in rising order of index.
        for (; next < row.index; ++next)
            records.part(QString());
        records.text(row.text);
        ++next;
    }
    return message(tag, records.result());
}

TeamNames TeamNames::parse(QStringView payload)
{
    TeamNames names;
    Parts parts(payload);
    for (std::optional<QStringView> name = parts.next(); name; name = parts.next()) {
        // Empty parts are dropped without leaving a gap: the position of a name in the list is not
        // its position in the payload.
        if (!name->isEmpty())
            names.names.append(name->toString());
    }
    return names;
}

QByteArray TeamNames::build() const
{
    Joiner items;
    for (const QString &name : names)
        items.text(name);
    return message(tag, items.result());
}

// Client to server ----------------------------------------------------------------------------

QStringView tagOf(PlainRequest request)
{
    // Having no default label lets the compiler warn about an enumerator without a case; a value
    // outside the enumeration falls through to the empty tag.
    switch (request) {
    case PlainRequest::Disconnect: return Tag::Dis;
    case PlainRequest::Join: return Tag::Jon;
    case PlainRequest::News: return Tag::Nws;
    case PlainRequest::TournamentInfo: return Tag::Tif;
    case PlainRequest::TournamentTeams: return Tag::Ttm;
    case PlainRequest::TeamDisband: return Tag::Tdb;
    case PlainRequest::TournamentGame: return Tag::Tst;
    case PlainRequest::TournamentEnd: return Tag::Ted;
    }
    return {};
}

QByteArray build(PlainRequest request)
{
    return message(tagOf(request), {});
}

std::optional<LoginRequest> LoginRequest::parse(QStringView payload)
{
    Parts parts(payload);
    const QStringView version = *parts.next();
    const std::optional<QStringView> name = parts.next();
    const std::optional<QStringView> password = name ? parts.next() : std::nullopt;
    // A password implies a name, by the chain above. An empty password field counts as present;
    // only a missing one is refused.
    if (!password)
        return std::nullopt;
    return LoginRequest{version.toString(), name->toString(), password->toString()};
}

QByteArray LoginRequest::build() const
{
    return message(tag, Joiner().text(version).text(userName).text(password).result());
}

std::optional<ResearchRequest> ResearchRequest::parse(QStringView payload)
{
    Parts parts(payload);
    const std::optional<qint16> branch = Fields::wholeNumber(*parts.next());
    const std::optional<QStringView> levelText = branch ? parts.next() : std::nullopt;
    const std::optional<qint16> level = levelText ? Fields::wholeNumber(*levelText) : std::nullopt;
    if (!level)
        return std::nullopt;
    return ResearchRequest{*branch, *level};
}

QByteArray ResearchRequest::build() const
{
    // The payload ends with a separator, as in "3|2|" with | for it. parse() never asks for the
    // empty part this adds.
    return message(tag, Joiner().number(branch).number(level).end().result());
}

std::optional<InformationRequest> InformationRequest::parse(QStringView payload)
{
    // The temporary walker may go at once, because the part it returns views the payload and not
    // the walker.
    const std::optional<qint16> branch = Fields::wholeNumber(*Parts(payload).next());
    if (!branch)
        return std::nullopt;
    return InformationRequest{*branch};
}

QByteArray InformationRequest::build() const
{
    return message(tag, QString::number(branch));
}

std::optional<TeamJoinRequest> TeamJoinRequest::parse(QStringView payload)
{
    Parts parts(payload);
    const QStringView team = *parts.next();
    const std::optional<QStringView> password = parts.next();
    if (!password)
        return std::nullopt;
    return TeamJoinRequest{team.toString(), password->toString()};
}

QByteArray TeamJoinRequest::build() const
{
    return message(tag, Joiner().text(team).text(password).end().result());
}

std::optional<TournamentCreateRequest> TournamentCreateRequest::parse(QStringView payload)
{
    Parts parts(payload);
    const QStringView fee = *parts.next();
    const std::optional<QStringView> teams = parts.next();
    const std::optional<QStringView> players = teams ? parts.next() : std::nullopt;
    if (!players)
        return std::nullopt;
    // The three values stay text as they came: nothing here checks that they are numbers.
    return TournamentCreateRequest{fee.toString(), teams->toString(), players->toString()};
}

QByteArray TournamentCreateRequest::build() const
{
    return message(tag, Joiner().text(entryFee).text(maxTeams).text(maxPlayers).end().result());
}

} // namespace Protocol
