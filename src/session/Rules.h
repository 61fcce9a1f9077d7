#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <span>

// The rules that the client and the game server must agree on beyond the layout of the messages:
// the port, who may log in, who is an administrator, the award, colour, sound and research codes.
// The development server takes its rules from here too, so that the two ends cannot drift apart.
namespace Rules {

// The game server listens on this TCP port.
inline constexpr quint16 GameServerPort = 7678;

// User names and passwords: at least this many characters, ASCII letters and digits only. A user
// name has at most MaximumNameLength of them: every chat line, notice and online list carries it.
inline constexpr qsizetype MinimumNameLength = 4;
inline constexpr qsizetype MaximumNameLength = 20;
bool hasOnlyLettersAndDigits(QStringView text);
bool isValidUserName(QStringView name);
bool isValidPassword(QStringView password);

// The longest text the chat box sends, and so the longest text of a chat line.
inline constexpr qsizetype ChatLineLength = 250;

// From this level on a player is an administrator: marked in the online list, allowed to
// announce and to run tournaments, and shown the tournament window's Admin tab.
inline constexpr qint16 AdministratorLevel = 90;
inline constexpr bool isAdministrator(int level) { return level >= AdministratorLevel; }

// Research topics: a branch code and a level. Branches 1 to 4 have levels 1 to 4; Golden
// Knowledge is branch 5, level 5.
enum Branch : qint16 { Military = 1, Industry = 2, Population = 3, Defense = 4, GoldenKnowledge = 5 };
inline constexpr qint16 FirstBranch = Military;
inline constexpr qint16 LastBranch = Defense;
inline constexpr qint16 TopLevel = 4;
inline constexpr qint16 GoldenKnowledgeLevel = 5;
// One of the four branches of the board (Golden Knowledge is none of them).
inline constexpr bool isBoardBranch(int branch) { return branch >= FirstBranch && branch <= LastBranch; }

// The sounds a "[sou]" message plays, by code, and their files in the "sounds" folder.
enum class GameSound : qint16 { GameStart = 1, Tick = 2, Attack = 3, Attacked = 4, Research = 5, WinGame = 6 };
std::optional<GameSound> soundOfCode(double code);
QStringView soundFile(GameSound sound);

// A colour as red, green and blue components from 0 to 255.
struct Rgb
{
    int red = 0;
    int green = 0;
    int blue = 0;
    friend constexpr bool operator==(const Rgb &, const Rgb &) = default;
};

// Awards, each in one of four tiers and reached at a figure of its tier. A reply names each
// award by its code; codes 21 and 22 belong to the score tier and 23 to the blocks tier, although
// they were numbered after the other tiers.
enum class AwardTier { Score, Wins, Destruction, Blocks, None };
struct Award
{
    int code;
    QStringView text;
    AwardTier tier;
    qint64 figure; // the figure of the tier from which the award is reached
};
// Every award in the order in which the codes are tested; highest first within each tier. The
// last one, code 24, stands for a player without awards.
std::span<const Award> awards();
const Award *awardOfCode(int code);
inline constexpr int NoAwardsCode = 24;

// The colour of a name in the online list, by colour code: codes 1 to 8 are numbered like the
// eight score awards, from Gold down to Orange; any other code is black.
inline constexpr int NameColourCount = 8;
Rgb nameColour(int colourCode);
// The colour code of a total score: that of the highest score award reached, 0 below all.
int nameColourCodeOfScore(qint64 score);

} // namespace Rules
