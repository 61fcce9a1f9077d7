#include "session/Protocol.h"

#include "session/Fields.h"
#include "session/Wire.h"

#include <algorithm>
#include <bit>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace Protocol {
namespace {

constexpr QChar FieldSep = QChar(Wire::FieldSeparator);
constexpr QChar RecordSep = QChar(Wire::RecordSeparator);

// Walks the parts of a text between separators, from the first to the last. A text always has
// a first part (an empty text has one empty part); a trailing separator gives an empty last one.
class Parts
{
public:
    explicit Parts(QStringView text, QChar separator = FieldSep) : m_text(text), m_separator(separator) {}

    // The next part; nothing once the text has no more.
    std::optional<QStringView> next()
    {
        if (m_at > m_text.size())
            return std::nullopt;
        const qsizetype end = find();
        const QStringView part = m_text.sliced(m_at, end - m_at);
        m_at = end + 1;
        return part;
    }

private:
    // Fields are mostly a few characters long: a plain loop finds their end sooner than a search
    // call; a long one is left to the search.
    qsizetype find() const
    {
        const qsizetype size = m_text.size();
        const qsizetype quick = std::min(size, m_at + 32);
        for (qsizetype i = m_at; i < quick; ++i) {
            if (m_text[i] == m_separator)
                return i;
        }
        if (quick == size)
            return size;
        const qsizetype hit = m_text.indexOf(m_separator, quick);
        return hit < 0 ? size : hit;
    }

    QStringView m_text;
    QChar m_separator;
    qsizetype m_at = 0;
};

// Texts joined by a separator, each without delimiters.
class Joiner
{
public:
    explicit Joiner(QChar separator = FieldSep) : m_separator(separator) {}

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
        m_out += built;
        return *this;
    }
    // The separator that ends the last part, where a message ends with one.
    Joiner &end()
    {
        m_out += m_separator;
        return *this;
    }
    const QString &result() const { return m_out; }

private:
    void separate()
    {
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

QByteArray textMessage(QStringView tag, QStringView text)
{
    return message(tag, Joiner().text(text).result());
}

// A number as the client writes it back: whole numbers without a point, others exactly.
QString numberText(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 17);
}

// The leading number of a text as a 16-bit integer; nothing when it does not fit or overflows.
std::optional<qint16> leadingInt16(QStringView text)
{
    try {
        return Fields::toInt16(Fields::leadingNumber(text));
    } catch (const ProtocolError &) {
        return std::nullopt;
    }
}

std::optional<qint16> wholeNumber(QStringView text)
{
    try {
        return Fields::wholeNumber(text);
    } catch (const ProtocolError &) {
        return std::nullopt;
    }
}

std::optional<double> numberOf(QStringView text)
{
    try {
        return Fields::number(text);
    } catch (const ProtocolError &) {
        return std::nullopt;
    }
}

// An award code as the statistics reply writes it: the whole text a number equal to the code of
// an award ("7a" and the like name none).
std::optional<int> awardCode(QStringView text)
{
    const std::optional<double> value = numberOf(text);
    if (!value)
        return std::nullopt;
    for (const Rules::Award &award : Rules::awards()) {
        if (*value == double(award.code))
            return award.code;
    }
    return std::nullopt;
}

// Short texts, compared where the call of the general comparison would cost more.
bool sameText(const QString &a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const QChar *x = a.constData();
    const QChar *y = b.data();
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (x[i] != y[i])
            return false;
    }
    return true;
}

// A text of one digit, by far the most common colour code and mark, without the number reader.
std::optional<int> singleDigit(QStringView text)
{
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9')
        return text[0].unicode() - u'0';
    return std::nullopt;
}

bool isOne(QStringView text)
{
    if (const std::optional<int> digit = singleDigit(text))
        return *digit == 1;
    return numberOf(text) == 1.0;
}

int colourCode(QStringView text)
{
    if (const std::optional<int> digit = singleDigit(text))
        return *digit >= 1 && *digit <= Rules::NameColourCount ? *digit : 0;
    const std::optional<double> value = numberOf(text);
    for (int code = 1; value && code <= Rules::NameColourCount; ++code) {
        if (*value == double(code))
            return code;
    }
    return 0;
}

// The first character from `from` on that is a field or record separator, or `size`. A record's
// fields are short, but one of them may be as long as a message: eight characters are looked at
// at once (the separators are the only characters below 3 a payload holds).
inline qsizetype nextSeparator(const QChar *text, qsizetype from, qsizetype size)
{
    static_assert(Wire::FieldSeparator < 3 && Wire::RecordSeparator < 3);
    const auto separator = [](QChar c) { return c == FieldSep || c == RecordSep; };
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i two = _mm_set1_epi16(2);
    const __m128i zero = _mm_setzero_si128();
    for (; size - from >= 8; from += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + from));
        // A character of at most 2 is 0 with 2 taken off it (the subtraction stops at 0).
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(chars, two), zero)) != 0) {
            for (qsizetype k = from; k < from + 8; ++k) {
                if (separator(text[k]))
                    return k;
            }
        }
    }
#endif
    for (; from < size; ++from) {
        if (separator(text[from]))
            return from;
    }
    return size;
}

// The first character from `from` on that is no record separator, or `size`: the end of a run of
// empty records, eight characters at a time (a list may hold millions of them in a row).
inline qsizetype pastRecordSeparators(const QChar *text, qsizetype from, qsizetype size)
{
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i separator = _mm_set1_epi16(short(Wire::RecordSeparator));
    for (; size - from >= 8; from += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + from));
        const int same = _mm_movemask_epi8(_mm_cmpeq_epi16(chars, separator));
        if (same != 0xFFFF)
            return from + qCountTrailingZeroBits(unsigned(~same)) / 2;
    }
#endif
    while (from < size && text[from] == RecordSep)
        ++from;
    return from;
}

// Past this many bytes a chat message's flag is read on its bytes where it can be.
constexpr qsizetype LongFlag = 64;

// Whether every byte is below 0x80.
inline bool isAscii(QByteArrayView bytes)
{
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// The first byte "byte" in [from, end), or nullptr. Fields are short: a call of memchr costs more
// than looking at them here, 16 bytes at a time, without reading beyond end.
inline const char *findInField(const char *from, const char *end, char byte)
{
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i wanted = _mm_set1_epi8(byte);
    for (; end - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        if (const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)))
            return from + std::countr_zero(unsigned(hits));
    }
#endif
    for (; from < end; ++from) {
        if (*from == byte)
            return from;
    }
    return nullptr;
}

constexpr std::array<QStringView, 7> KindWords = {u"cht", u"ann", u"adm", u"blk", u"tel", u"tem", u"pln"};

// A three-character kind word packed into one number.
constexpr std::uint64_t wordKey(char16_t a, char16_t b, char16_t c)
{
    return std::uint64_t(a) | std::uint64_t(b) << 16 | std::uint64_t(c) << 32;
}

// The kind of a packed word, or -1. Chat lines are most of the traffic: the word is compared as
// one number with each kind's, all seven every time, which costs less than guessing wrong which
// one it is; a plain number comes back in a register (an optional returned through memory
// stalls the load that reads it).
inline int kindOfKey(std::uint64_t key)
{
    static constexpr auto keys = [] {
        std::array<std::uint64_t, KindWords.size()> all{};
        for (std::size_t i = 0; i < KindWords.size(); ++i)
            all[i] = wordKey(KindWords[i][0].unicode(), KindWords[i][1].unicode(), KindWords[i][2].unicode());
        return all;
    }();
    int kind = -1;
    for (std::size_t i = 0; i < keys.size(); ++i)
        kind = keys[i] == key ? int(i) : kind;
    return kind;
}

} // namespace

QString withoutDelimiters(QStringView text)
{
    return Joiner().text(text).result();
}

QStringView kindWord(ChatLineKind kind)
{
    const int index = int(kind);
    return index >= 0 && index < int(KindWords.size()) ? KindWords[std::size_t(index)] : QStringView();
}

std::optional<ChatLineKind> kindOfWord(QStringView word)
{
    if (word.size() != 3)
        return std::nullopt;
    const int kind = kindOfKey(wordKey(word[0].unicode(), word[1].unicode(), word[2].unicode()));
    if (kind < 0)
        return std::nullopt;
    return ChatLineKind(kind);
}

// Server to client ----------------------------------------------------------------------------

std::optional<LoginReply> LoginReply::parse(QStringView payload)
{
    Parts parts(payload);
    const QStringView name = *parts.next();
    const std::optional<QStringView> levelText = parts.next();
    if (!levelText)
        return std::nullopt;
    const std::optional<qint16> level = wholeNumber(*levelText);
    if (!level)
        return std::nullopt;
    return LoginReply{name.toString(), *level};
}

QByteArray LoginReply::build() const
{
    return message(tag, Joiner().text(userName).number(level).result());
}

LoginNotice LoginNotice::parse(QStringView payload)
{
    return {payload.toString()};
}

QByteArray LoginNotice::build() const
{
    return textMessage(tag, text);
}

Caption Caption::parse(QStringView payload)
{
    return {payload.toString()};
}

QByteArray Caption::build() const
{
    return textMessage(tag, text);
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
    return ChatMessage{message->kind, Wire::decode(message->line), message->flag};
}

std::optional<ChatMessage::Bytes> ChatMessage::read(QByteArrayView payload)
{
    // Every byte is one character of the code page, the separator is a byte of its own, and the
    // bytes below 0x80 are the characters of the same value while every other byte is a character
    // above 0x7F: so the fields are found on the bytes, and the kind word and the flag, which are
    // ASCII when they can be read at all, are compared as bytes, with the outcome of reading the
    // decoded text.
    const char separator = char(Wire::FieldSeparator);
    const char *const begin = payload.data();
    const char *const end = begin + payload.size();
    const auto find = [end](const char *from) { return findInField(from, end, separator); };
    const char *const wordEnd = payload.size() > 3 && begin[3] == separator && begin[0] != separator
            && begin[1] != separator && begin[2] != separator
        ? begin + 3
        : find(begin);
    if (!wordEnd)
        return std::nullopt;
    const char *const lineEnd = find(wordEnd + 1);
    if (!lineEnd)
        return std::nullopt;
    const char *flagEnd = find(lineEnd + 1);
    if (!flagEnd)
        flagEnd = end;
    const QByteArrayView flagText(lineEnd + 1, flagEnd - lineEnd - 1);
    // The two spellings the server writes are compared in place (QByteArrayView's comparison is
    // a call into the library).
    const auto spelled = [&flagText](const char *word, qsizetype size) {
        return flagText.size() == size && std::memcmp(flagText.data(), word, std::size_t(size)) == 0;
    };
    bool flag = false;
    if (spelled("True", 4)) {
        flag = true;
    } else if (!spelled("False", 5)) {
        try {
            // A long flag (only a hostile server sends one) of ASCII bytes is read on its bytes,
            // which are its characters: decoding millions of them would be most of the work.
            flag = flagText.size() > LongFlag && isAscii(flagText) ? Fields::booleanOfAscii(flagText)
                                                                   : Fields::boolean(Wire::decode(flagText));
        } catch (const ProtocolError &) {
            return std::nullopt;
        }
    }
    if (wordEnd - begin != 3)
        return std::nullopt;
    const auto *const word = reinterpret_cast<const unsigned char *>(begin);
    const int kind = kindOfKey(wordKey(word[0], word[1], word[2]));
    if (kind < 0)
        return std::nullopt;
    return Bytes{ChatLineKind(kind), QByteArrayView(wordEnd + 1, lineEnd - wordEnd - 1), flag};
}

QByteArray ChatMessage::build() const
{
    return message(tag, Joiner().text(kindWord(kind)).text(line).text(flag ? u"True" : u"False").result());
}

OnlineList OnlineList::parse(QStringView payload)
{
    OnlineList list;
    OnlineList none;
    parse(payload, list, none);
    return list;
}

void OnlineList::parse(QStringView payload, OnlineList &into, OnlineList &before)
{
    into.players.clear(); // keeps the storage of a list that is not shared
    into.complete = true;
    readRecords(payload, 0, payload.size() + 1, 0, into.players, into.complete, before.players, 0, before.players.size(),
                nullptr);
}

qsizetype OnlineList::readRecords(QStringView payload, qsizetype from, qsizetype to, qsizetype index, QList<Player> &into,
                                  bool &complete, QList<Player> &before, qsizetype match, qsizetype matchEnd,
                                  std::vector<qsizetype> *starts)
{
    QList<Player> &old = before;
    qsizetype next = match; // where the players of the list before are matched next
    auto same = [&old, matchEnd](qsizetype at, QStringView name) {
        return at < matchEnd && sameText(old.at(at).name, name);
    };

    // One pass over the payload: each record's first four fields are found as its characters go
    // by (a list of thousands of players is one message).
    const QChar *const base = payload.data();
    const qsizetype size = payload.size();
    const qsizetype stop = std::min(to, size + 1);
    for (qsizetype at = from; at < stop; ++index) {
        // Empty records in a row are passed over at once; each still takes its index.
        if (at < size && base[at] == RecordSep) {
            const qsizetype run = std::min(pastRecordSeparators(base, at, size), stop);
            if (starts) {
                for (qsizetype k = at; k < run; ++k)
                    starts->push_back(k);
            }
            index += run - at - 1;
            at = run;
            continue;
        }
        if (starts)
            starts->push_back(at);
        std::array<QStringView, 4> field;
        qsizetype fields = 0;
        qsizetype start = at;
        qsizetype c = at;
        for (;; ++c) {
            c = nextSeparator(base, c, size);
            if (c == size || base[c] == RecordSep)
                break;
            if (fields < 4)
                field[std::size_t(fields)] = QStringView(base + start, c - start);
            ++fields;
            start = c + 1;
        }
        if (fields < 4)
            field[std::size_t(fields)] = QStringView(base + start, c - start);
        ++fields;
        if (c != at) {
            Player &player = into.emplace_back();
            player.index = index;
            const QStringView name = field[0];
            Player *found = nullptr;
            if (same(next, name)) {
                found = &old[next++];
            } else if (same(next + 1, name)) {
                found = &old[next + 1];
                next += 2;
            }
            player.name = found ? std::move(found->name) : name.toString();
            if (fields > 1)
                player.colourCode = colourCode(field[1]);
            if (fields > 2)
                player.level = found && sameText(found->level, field[2]) ? std::move(found->level) : field[2].toString();
            if (fields < 4) {
                complete = false;
                return index + 1;
            }
            player.marked = isOne(field[3]);
        }
        at = c + 1; // past the end after the last record
    }
    return index;
}

QByteArray OnlineList::build() const
{
    Joiner records(RecordSep);
    qsizetype next = 0;
    for (const Player &player : players) {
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
    const std::optional<double> code = numberOf(payload);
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
    return message(Tag::Att, Joiner().number(branch).number(level).result());
}

QByteArray ClearBoard::build() const
{
    return message(tag, {});
}

std::optional<ResearchPoints> ResearchPoints::parse(QStringView payload)
{
    try {
        return ResearchPoints{Fields::leadingNumber(payload)};
    } catch (const ProtocolError &) {
        return std::nullopt;
    }
}

QByteArray ResearchPoints::build() const
{
    return message(tag, numberText(points));
}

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
        for (qsizetype k = figures.size(); k < FigureCount; ++k)
            fields.text({});
        Joiner codes(RecordSep);
        for (const int code : *awards)
            codes.number(code);
        fields.part(codes.result());
    }
    return message(tag, fields.result());
}

News News::parse(QStringView payload)
{
    return {payload.toString()};
}

QByteArray News::build() const
{
    return textMessage(tag, text);
}

TournamentInfo TournamentInfo::parse(QStringView payload)
{
    TournamentInfo info;
    Parts parts(payload);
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
    for (std::optional<QStringView> record = records.next(); record; record = records.next(), ++index) {
        if (!record->isEmpty())
            teams.rows.append(Row{index, record->toString()});
    }
    return teams;
}

TournamentTeams TournamentTeams::fromTexts(const QStringList &texts)
{
    TournamentTeams teams;
    for (const QString &text : texts)
        teams.rows.append(Row{teams.rows.size(), text});
    return teams;
}

QByteArray TournamentTeams::build() const
{
    Joiner records(RecordSep);
    qsizetype next = 0;
    for (const Row &row : rows) {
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
    if (!password)
        return std::nullopt;
    return LoginRequest{version.toString(), name->toString(), password->toString()};
}

QByteArray LoginRequest::build() const
{
    return message(tag, Joiner().text(version).text(userName).text(password).result());
}

CommandLine CommandLine::parse(QStringView payload)
{
    return {payload.toString()};
}

QByteArray CommandLine::build() const
{
    return textMessage(tag, text);
}

AttackRequest AttackRequest::parse(QStringView payload)
{
    return {payload.toString()};
}

QByteArray AttackRequest::build() const
{
    return textMessage(tag, target);
}

AllianceRequest AllianceRequest::parse(QStringView payload)
{
    return {payload.toString()};
}

QByteArray AllianceRequest::build() const
{
    return textMessage(tag, partner);
}

StatisticsRequest StatisticsRequest::parse(QStringView payload)
{
    return {payload.toString()};
}

QByteArray StatisticsRequest::build() const
{
    return textMessage(tag, name);
}

std::optional<ResearchRequest> ResearchRequest::parse(QStringView payload)
{
    Parts parts(payload);
    const std::optional<qint16> branch = wholeNumber(*parts.next());
    const std::optional<QStringView> levelText = branch ? parts.next() : std::nullopt;
    const std::optional<qint16> level = levelText ? wholeNumber(*levelText) : std::nullopt;
    if (!level)
        return std::nullopt;
    return ResearchRequest{*branch, *level};
}

QByteArray ResearchRequest::build() const
{
    return message(tag, Joiner().number(branch).number(level).end().result());
}

std::optional<InformationRequest> InformationRequest::parse(QStringView payload)
{
    const std::optional<qint16> branch = wholeNumber(*Parts(payload).next());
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

TeamKickRequest TeamKickRequest::parse(QStringView payload)
{
    return {payload.toString()};
}

QByteArray TeamKickRequest::build() const
{
    return textMessage(tag, player);
}

std::optional<TournamentCreateRequest> TournamentCreateRequest::parse(QStringView payload)
{
    Parts parts(payload);
    const QStringView fee = *parts.next();
    const std::optional<QStringView> teams = parts.next();
    const std::optional<QStringView> players = teams ? parts.next() : std::nullopt;
    if (!players)
        return std::nullopt;
    return TournamentCreateRequest{fee.toString(), teams->toString(), players->toString()};
}

QByteArray TournamentCreateRequest::build() const
{
    return message(tag, Joiner().text(entryFee).text(maxTeams).text(maxPlayers).end().result());
}

} // namespace Protocol
