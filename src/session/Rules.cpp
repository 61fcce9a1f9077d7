/*
 * Answers rule questions from constant tables and range checks, and keeps no state between calls.
 * The award table serves two purposes: it is searched by code for one award, and walked in order
 * to turn a total score into a colour code, which then picks a colour from a second table. Codes
 * that are not known give an empty optional, a null pointer, an empty view or black, so callers
 * can pass on what they received and test the result.
 */
#include "session/Rules.h"

#include <QtGlobal>

#include <array>

namespace Rules {
namespace {

// Each text marked for the translation template; the window shows the translated one.
constexpr Award AwardTable[] = {
    {1, u"" QT_TRANSLATE_NOOP("Rules", "Gold Award - 1,000,000 Total Score"), AwardTier::Score, 1000000},
    {2, u"" QT_TRANSLATE_NOOP("Rules", "Silver Award - 500,000 Total Score"), AwardTier::Score, 500000},
    {3, u"" QT_TRANSLATE_NOOP("Rules", "Purple Award - 250,000 Total Score"), AwardTier::Score, 250000},
    {4, u"" QT_TRANSLATE_NOOP("Rules", "Green Award - 100,000 Total Score"), AwardTier::Score, 100000},
    {5, u"" QT_TRANSLATE_NOOP("Rules", "Blue Award - 50,000 Total Score"), AwardTier::Score, 50000},
    {22, u"" QT_TRANSLATE_NOOP("Rules", "Light Blue Award - 25,000 Total Score"), AwardTier::Score, 25000},
    {6, u"" QT_TRANSLATE_NOOP("Rules", "Red Award - 10,000 Total Score"), AwardTier::Score, 10000},
    {21, u"" QT_TRANSLATE_NOOP("Rules", "Orange Award - 1,000 Total Score"), AwardTier::Score, 1000},
    {7, u"" QT_TRANSLATE_NOOP("Rules", "Overlord Ace Award - 1,000 Wins"), AwardTier::Wins, 1000},
    {8, u"" QT_TRANSLATE_NOOP("Rules", "Master Ace Award - 500 Wins"), AwardTier::Wins, 500},
    {9, u"" QT_TRANSLATE_NOOP("Rules", "Pro Ace Award - 100 Wins"), AwardTier::Wins, 100},
    {10, u"" QT_TRANSLATE_NOOP("Rules", "Ace Award - 10 Wins"), AwardTier::Wins, 10},
    {11, u"" QT_TRANSLATE_NOOP("Rules", "Winner Award - 1 Win"), AwardTier::Wins, 1},
    {12, u"" QT_TRANSLATE_NOOP("Rules", "Devastation Award - 5,000 Research Destroyed"), AwardTier::Destruction, 5000},
    {13, u"" QT_TRANSLATE_NOOP("Rules", "Carnage Award - 1,000 Research Destroyed"), AwardTier::Destruction, 1000},
    {14, u"" QT_TRANSLATE_NOOP("Rules", "Massacre Award - 250 Research Destroyed"), AwardTier::Destruction, 250},
    {15, u"" QT_TRANSLATE_NOOP("Rules", "Ruin Award - 100 Research Destroyed"), AwardTier::Destruction, 100},
    {16, u"" QT_TRANSLATE_NOOP("Rules", "Wreckage Award - 50 Research Destroyed"), AwardTier::Destruction, 50},
    {17, u"" QT_TRANSLATE_NOOP("Rules", "Fortification Award - 1,000 Blocks"), AwardTier::Blocks, 1000},
    {18, u"" QT_TRANSLATE_NOOP("Rules", "Restraint Award - 500 Blocks"), AwardTier::Blocks, 500},
    {19, u"" QT_TRANSLATE_NOOP("Rules", "Blockade Award - 100 Blocks"), AwardTier::Blocks, 100},
    {23, u"" QT_TRANSLATE_NOOP("Rules", "Obstacle Award - 50 Blocks"), AwardTier::Blocks, 50},
    {20, u"" QT_TRANSLATE_NOOP("Rules", "Barrier Award - 25 Blocks"), AwardTier::Blocks, 25},
    {NoAwardsCode, u"" QT_TRANSLATE_NOOP("Rules", "No awards for this user!"), AwardTier::None, 0},
};

// By colour code 1..8; the score awards in their order.
constexpr std::array<Rgb, NameColourCount> NameColours = {{
    {192, 192, 0},
    {128, 128, 128},
    {192, 0, 192},
    {0, 192, 0},
    {0, 0, 192},
    {0, 192, 192},
    {192, 0, 0},
    {192, 64, 0},
}};

// The order must follow GameSound, since the index is the code less that of GameStart: Attacked,
// code 4, finds "attacked.wav" at index 3.
constexpr std::array<QStringView, 6> SoundFiles = {
    u"gamestart.wav", u"tick.wav", u"attack.wav", u"attacked.wav", u"research.wav", u"wingame.wav",
};

// Compares with the ASCII ranges because QChar's own letter and digit tests also accept those of
// other scripts; an accented letter is refused here.
bool isLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

} // namespace

// An empty text passes, as no character fails; the name and password checks exclude it by their
// minimum length.
bool hasOnlyLettersAndDigits(QStringView text)
{
    for (const QChar c : text) {
        if (!isLetterOrDigit(c))
            return false;
    }
    return true;
}

bool isValidUserName(QStringView name)
{
    return name.size() >= MinimumNameLength && name.size() <= MaximumNameLength && hasOnlyLettersAndDigits(name);
}

bool isValidPassword(QStringView password)
{
    return password.size() >= MinimumNameLength && hasOnlyLettersAndDigits(password);
}

std::optional<GameSound> soundOfCode(double code)
{
    // Comparing with each code, rather than casting the number, refuses fractions such as 2.5 and
    // avoids converting a double that an int cannot hold.
    for (int c = int(GameSound::GameStart); c <= int(GameSound::WinGame); ++c) {
        if (code == double(c))
            return GameSound(c);
    }
    return std::nullopt;
}

QStringView soundFile(GameSound sound)
{
    const int index = int(sound) - int(GameSound::GameStart);
    // An enumeration value can come from a cast, so both ends are checked: code 0 would give index
    // -1.
    return index >= 0 && index < int(SoundFiles.size()) ? SoundFiles[std::size_t(index)] : QStringView();
}

std::span<const Award> awards()
{
    return AwardTable;
}

const Award *awardOfCode(int code)
{
    // Taken by reference so that the returned address lies in the static table and stays valid; a
    // copy would be gone after the loop.
    for (const Award &award : AwardTable) {
        if (award.code == code)
            return &award;
    }
    return nullptr;
}

Rgb nameColour(int colourCode)
{
    if (colourCode < 1 || colourCode > NameColourCount)
        return {};
    return NameColours[std::size_t(colourCode - 1)];
}

int nameColourCodeOfScore(qint64 score)
{
    // Counts score awards only, so the result is a position among them and not the award's own
    // code: a score of 30,000 first reaches the sixth, 25,000, and gives 6, although that award
    // has code 22. The first match is the highest only while the table's score figures descend.
    int colourCode = 0;
    for (const Award &award : AwardTable) {
        if (award.tier != AwardTier::Score)
            continue;
        ++colourCode;
        if (score >= award.figure)
            return colourCode;
    }
    return 0;
}

} // namespace Rules
