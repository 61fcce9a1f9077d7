#pragma once

#include "session/ChatLineKind.h"
#include "session/Rules.h"
#include "session/Tags.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

class OnlineListReader;

// The game protocol, message by message: for each message its tag, its fields as a typed value,
// a parse from the payload (the text behind the tag) and a build of the whole message, framed and
// encoded for the wire. The client parses what the server sends and builds its requests; the
// development server parses the requests and builds its replies with the same functions.
//
// Parsing follows the client's reading rules (session/Fields.h). A message whose fields cannot be
// read is nothing (std::nullopt), except for the three that are shown as far as they go (the
// online list, a player's statistics and the tournament figures): their value holds what was read
// before the first missing field, and says so.
//
// Nothing in the protocol escapes the delimiter bytes 0x00, 0x01 and 0x02, so a text holding one
// would cut the receiver's message, fields or records at the wrong place. Every build removes them
// from every text it writes; a typed text or a pasted line can never forge a message or a field.
namespace Protocol {

// The text without the bytes 0x00, 0x01 and 0x02.
QString withoutDelimiters(QStringView text);

// The word that names a chat line kind in a "[msg]" ("cht", "ann", ...), and the kind of a word
// (compared case-sensitively; nothing for any other word).
QStringView kindWord(ChatLineKind kind);
std::optional<ChatLineKind> kindOfWord(QStringView word);

// A message whose payload is one text, whole, without delimiters: one template over its tag.
QByteArray textMessage(QStringView tag, QStringView text);
template <const QStringView &Tag>
struct TextMessage
{
    static constexpr QStringView tag = Tag;
    QString text;

    static TextMessage parse(QStringView payload) { return {payload.toString()}; }
    QByteArray build() const { return textMessage(tag, text); }
    friend bool operator==(const TextMessage &, const TextMessage &) = default;
};

// ---------------------------------------------------------------------------------------------
// Server to client

// "[con]": the log-in is accepted. Nothing when the level is missing or is not a whole number of
// the 16-bit range; then nothing of the reply is taken.
struct LoginReply
{
    static constexpr QStringView tag = Tag::Con;
    QString userName; // as the server spells it
    qint16 level = 0;

    static std::optional<LoginReply> parse(QStringView payload);
    QByteArray build() const;
    friend bool operator==(const LoginReply &, const LoginReply &) = default;
};

// "[log]": a log-in notice.
using LoginNotice = TextMessage<Tag::Log>;
// "[cap]": one text that the client does not show.
using Caption = TextMessage<Tag::Cap>;

// "[msg]": a line of the chat pane. Nothing when a field is missing, when the flag is not a
// Boolean text ("True", "False" in any case, or a number) or when the kind is no chat line kind.
struct ChatMessage
{
    static constexpr QStringView tag = Tag::Msg;
    ChatLineKind kind = ChatLineKind::Black;
    QString line;
    bool flag = false; // read and checked; it does not change how the line is shown

    // Read on the payload's bytes as they came off the wire: only the line is decoded.
    static std::optional<ChatMessage> parse(QByteArrayView wirePayload);
    // The fields as they lie in the payload's bytes, the line not yet decoded: what parse() reads.
    struct Bytes
    {
        ChatLineKind kind;
        QByteArrayView line;
        bool flag;
    };
    static std::optional<Bytes> read(QByteArrayView wirePayload);
    // The same for a payload decoded from the wire.
    static std::optional<ChatMessage> parse(QStringView payload);
    QByteArray build() const;
    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};

// "[onl]": the whole list of players online, one record per player, records separated by 0x02.
// An empty record adds no player but counts for the index of the ones after it. A record short
// of fields ends the list: that player is in it with the fields it had, and the list is not
// complete.
struct OnlineList
{
    static constexpr QStringView tag = Tag::Onl;
    struct Player
    {
        qsizetype index = 0; // position among the records, empty ones counted
        QString name;
        int colourCode = 0;  // 1 to 8 (Rules::nameColour); 0 for any text that is none of them
        QString level;       // shown as sent
        bool marked = false; // the mark reads as the number 1
        friend bool operator==(const Player &, const Player &) = default;
    };
    QList<Player> players;
    bool complete = true;

    static OnlineList parse(QStringView payload);
    // Every player as a record of four fields, at its index (empty records fill the gaps).
    QByteArray build() const;
    friend bool operator==(const OnlineList &, const OnlineList &) = default;

private:
    friend class ::OnlineListReader;
    // The records of `payload` from the one that starts at `from` (its index `index`) up to the
    // one that starts at `to` (or to the end, when `to` is past it), appended to `into`. A player
    // whose name reads as that of the player of `before` at `match` or one place on (as when one
    // player left; a player who came is read anew) takes that player's name, and level when it
    // reads the same, over instead of a new string (the players taken from are moved out of);
    // matching goes on after it, up to `matchEnd`. The start of each record read is appended to
    // `starts`. Returns the index after the last record read, and clears `complete` when a record
    // had fewer than four fields: it is added with what it had, and nothing after it is read.
    static qsizetype readRecords(QStringView payload, qsizetype from, qsizetype to, qsizetype index, QList<Player> &into,
                                 bool &complete, QList<Player> &before, qsizetype match, qsizetype matchEnd,
                                 std::vector<qsizetype> *starts);
};

// "[tim]" and "[end]": the seconds on the game clock, the leading number of the payload. Nothing
// when that number does not fit in 16 bits or overflows a double.
struct ClockTime
{
    static constexpr QStringView tag = Tag::Tim;
    qint16 seconds = 0;

    static std::optional<ClockTime> parse(QStringView payload);
    QByteArray build() const;
    friend bool operator==(const ClockTime &, const ClockTime &) = default;
};

// "[sou]": a sound to play. The payload as a whole must read as a number; nothing when it does
// not, or when the number is none of the sound codes.
struct Sound
{
    static constexpr QStringView tag = Tag::Sou;
    Rules::GameSound sound = Rules::GameSound::GameStart;

    static std::optional<Sound> parse(QStringView payload);
    QByteArray build() const;
    friend bool operator==(const Sound &, const Sound &) = default;
};

// "[upg]" (after research) and "[att]" (after an attack): the level of one branch, each field's
// leading number. Nothing when a field is missing or its number does not fit in 16 bits. The
// codes are taken as sent; what a code outside the board shows is the board's business.
struct BranchLevel
{
    qint16 branch = 0;
    qint16 level = 0;

    static std::optional<BranchLevel> parse(QStringView payload);
    QByteArray buildResearched() const; // "[upg]"
    QByteArray buildAttacked() const;   // "[att]"
    friend bool operator==(const BranchLevel &, const BranchLevel &) = default;
};

// "[clr]" and "[clt]": the board is cleared. No payload is read.
struct ClearBoard
{
    static constexpr QStringView tag = Tag::Clr;
    QByteArray build() const;
};

// "[poi]": research points, the leading number of the payload (0 when there is none). Nothing
// when the number overflows a double.
struct ResearchPoints
{
    static constexpr QStringView tag = Tag::Poi;
    double points = 0;

    static std::optional<ResearchPoints> parse(QStringView payload);
    QByteArray build() const;
    friend bool operator==(const ResearchPoints &, const ResearchPoints &) = default;
};

// "[bre]": a player's statistics: the name, eleven figures shown as sent, and the award codes
// (records of the last field). A reply short of fields holds the figures it had and no award
// list; extra fields are ignored.
struct StatisticsReply
{
    static constexpr QStringView tag = Tag::Bre;
    // The figures in the order of their fields, which follow the name.
    enum Figure {
        Alliance,
        Identification,
        Wins,
        Played,
        Research,
        Lost,
        Destroyed,
        ScrewOvers,
        Score,
        Blocks,
        AllianceWins,
    };
    static constexpr qsizetype FigureCount = 11;

    QString name;
    QStringList figures;              // as many as the reply holds, at most FigureCount
    std::optional<QList<int>> awards; // the codes that name an award, in order; absent when the reply ends before them

    bool isComplete() const { return awards.has_value(); }
    static StatisticsReply parse(QStringView payload);
    // The award list is written only after all eleven figures.
    QByteArray build() const;
    friend bool operator==(const StatisticsReply &, const StatisticsReply &) = default;
};

// "[tif]": the tournament's entry fee, purse, teams and players, texts shown as sent. A reply
// short of fields holds those it had.
struct TournamentInfo
{
    static constexpr QStringView tag = Tag::Tif;
    enum Field { EntryFee, Purse, Teams, Players };
    static constexpr qsizetype FieldCount = 4;

    QStringList values; // as many as the reply holds (at least one), at most FieldCount

    bool isComplete() const { return values.size() == FieldCount; }
    static TournamentInfo parse(QStringView payload);
    QByteArray build() const;
    friend bool operator==(const TournamentInfo &, const TournamentInfo &) = default;
};

// "[ttm]": the rows of the team list, records separated by 0x02. Empty records add no row but
// count for the index of the ones after them.
struct TournamentTeams
{
    static constexpr QStringView tag = Tag::Ttm;
    struct Row
    {
        qsizetype index = 0;
        QString text;
        friend bool operator==(const Row &, const Row &) = default;
    };
    QList<Row> rows;

    static TournamentTeams parse(QStringView payload);
    // A list of rows with the indices 0, 1, 2, ...
    static TournamentTeams fromTexts(const QStringList &texts);
    QByteArray build() const;
    friend bool operator==(const TournamentTeams &, const TournamentTeams &) = default;
};

// "[tdd]": the names offered in the team box, items separated by 0x01; empty items are no names.
struct TeamNames
{
    static constexpr QStringView tag = Tag::Tdd;
    QStringList names;

    static TeamNames parse(QStringView payload);
    QByteArray build() const;
    friend bool operator==(const TeamNames &, const TeamNames &) = default;
};

// ---------------------------------------------------------------------------------------------
// Client to server

// The requests without a payload.
enum class PlainRequest {
    Disconnect,      // "[dis]"
    Join,            // "[jon]"
    News,            // "[nws]"
    TournamentInfo,  // "[tif]"
    TournamentTeams, // "[ttm]"
    TeamDisband,     // "[tdb]"
    TournamentGame,  // "[tst]"
    TournamentEnd,   // "[ted]"
};
QStringView tagOf(PlainRequest request);
QByteArray build(PlainRequest request);

// "[nws]" from the server: the whole news text, unsplit (declared after the request, which has no
// payload, so that the request's name is not taken for this one).
using News = TextMessage<Tag::Nws>;

// "[con]": version, user name and password. Nothing with fewer than three fields.
struct LoginRequest
{
    static constexpr QStringView tag = Tag::Con;
    QString version;
    QString userName;
    QString password;

    static std::optional<LoginRequest> parse(QStringView payload);
    QByteArray build() const;
    friend bool operator==(const LoginRequest &, const LoginRequest &) = default;
};

// "[ctc]": a command line for the server, as the chat box builds it.
using CommandLine = TextMessage<Tag::Ctc>;
// "[att]": attack a player, by name.
using AttackRequest = TextMessage<Tag::Att>;
// "[aly]": propose an alliance to a player, by name.
using AllianceRequest = TextMessage<Tag::Aly>;
// "[bre]": a player's statistics, by name.
using StatisticsRequest = TextMessage<Tag::Bre>;

// "[upg]": research a topic; branch and level, each followed by a field separator. Nothing when a
// field is missing or is not a whole number of the 16-bit range.
struct ResearchRequest
{
    static constexpr QStringView tag = Tag::Upg;
    qint16 branch = 0;
    qint16 level = 0;

    static std::optional<ResearchRequest> parse(QStringView payload);
    QByteArray build() const;
    friend bool operator==(const ResearchRequest &, const ResearchRequest &) = default;
};

// "[inf]": the description of a branch; the branch alone, no separator.
struct InformationRequest
{
    static constexpr QStringView tag = Tag::Inf;
    qint16 branch = 0;

    static std::optional<InformationRequest> parse(QStringView payload);
    QByteArray build() const;
    friend bool operator==(const InformationRequest &, const InformationRequest &) = default;
};

// "[tjo]": create or join a team; name and password, each followed by a field separator.
struct TeamJoinRequest
{
    static constexpr QStringView tag = Tag::Tjo;
    QString team;
    QString password;

    static std::optional<TeamJoinRequest> parse(QStringView payload);
    QByteArray build() const;
    friend bool operator==(const TeamJoinRequest &, const TeamJoinRequest &) = default;
};

// "[tkp]": remove a player from one's team, by name.
using TeamKickRequest = TextMessage<Tag::Tkp>;

// "[tcr]": open a tournament; entry fee, maximum teams and maximum players as typed, each
// followed by a field separator.
struct TournamentCreateRequest
{
    static constexpr QStringView tag = Tag::Tcr;
    QString entryFee;
    QString maxTeams;
    QString maxPlayers;

    static std::optional<TournamentCreateRequest> parse(QStringView payload);
    QByteArray build() const;
    friend bool operator==(const TournamentCreateRequest &, const TournamentCreateRequest &) = default;
};

} // namespace Protocol

// A player's fields move as bytes: lists of players are edited in place.
Q_DECLARE_TYPEINFO(Protocol::OnlineList::Player, Q_RELOCATABLE_TYPE);
