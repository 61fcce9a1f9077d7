/*
 * Answers rule questions from constant tables and keeps no state. The award table serves three
 * uses: awards() hands it out whole, awardOfCode searches it by code, and nameColourCodeOfScore
 * walks its score rows to get the colour code that nameColour turns into a colour. A code outside
 * a table gives an empty result (nullopt, an empty view, a null pointer or black), so callers must
 * be ready for one.
 */
#include "session/Rules.h"

#include <array>

namespace Rules {
namespace {

// Row order carries meaning. Figures fall within a tier, so the first row a total reaches is the
// highest award, and the position of a score row, not its code, is its colour code. Adding or
// moving a score row therefore shifts the colours and needs the same change in NameColours.
constexpr Award AwardTable[] = {
    {1, u"Gold Award - 1,000,000 Total Score", AwardTier::Score, 1000000},
    {2, u"Silver Award - 500,000 Total Score", AwardTier::Score, 500000},
    {3, u"Purple Award - 250,000 Total Score", AwardTier::Score, 250000},
    {4, u"Green Award - 100,000 Total Score", AwardTier::Score, 100000},
    {5, u"Blue Award - 50,000 Total Score", AwardTier::Score, 50000},
    {22, u"Light Blue Award - 25,000 Total Score", AwardTier::Score, 25000},
    {6, u"Red Award - 10,000 Total Score", AwardTier::Score, 10000},
    {21, u"Orange Award - 1,000 Total Score", AwardTier::Score, 1000},
    {7, u"Overlord Ace Award - 1,000 Wins", AwardTier::Wins, 1000},
    {8, u"Master Ace Award - 500 Wins", AwardTier::Wins, 500},
    {9, u"Pro Ace Award - 100 Wins", AwardTier::Wins, 100},
    {10, u"Ace Award - 10 Wins", AwardTier::Wins, 10},
    {11, u"Winner Award - 1 Win", AwardTier::Wins, 1},
    {12, u"Devastation Award - 5,000 Research Destroyed", AwardTier::Destruction, 5000},
    {13, u"Carnage Award - 1,000 Research Destroyed", AwardTier::Destruction, 1000},
    {14, u"Massacre Award - 250 Research Destroyed", AwardTier::Destruction, 250},
    {15, u"Ruin Award - 100 Research Destroyed", AwardTier::Destruction, 100},
    {16, u"Wreckage Award - 50 Research Destroyed", AwardTier::Destruction, 50},
    {17, u"Fortification Award - 1,000 Blocks", AwardTier::Blocks, 1000},
    {18, u"Restraint Award - 500 Blocks", AwardTier::Blocks, 500},
    {19, u"Blockade Award - 100 Blocks", AwardTier::Blocks, 100},
    {23, u"Obstacle Award - 50 Blocks", AwardTier::Blocks, 50},
    {20, u"Barrier Award - 25 Blocks", AwardTier::Blocks, 25},
    {NoAwardsCode, u"No awards for this user!", AwardTier::None, 0},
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

// Indexed by sound code minus one, so the order must follow GameSound.
constexpr std::array<QStringView, 6> SoundFiles = {
    u"gamestart.wav", u"tick.wav", u"attack.wav", u"attacked.wav", u"research.wav", u"wingame.wav",
};

bool isLetterOrDigit(QChar c)
{
    // Explicit ASCII ranges, because QChar's own test also accepts letters and digits of other
    // scripts.
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

} // namespace

bool hasOnlyLettersAndDigits(QStringView text)
{
    for (const QChar c : text) {
        if (!isLetterOrDigit(c))
            return false;
    }
    // Empty text passes here; the minimum length in the two callers is what rejects it.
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
    for (int c = int(GameSound::GameStart); c <= int(GameSound::WinGame); ++c) {
        // Compared as double, so 2.5 or NaN matches no sound instead of being cut down to one.
        if (code == double(c))
            return GameSound(c);
    }
    return std::nullopt;
}

QStringView soundFile(GameSound sound)
{
    const int index = int(sound) - int(GameSound::GameStart);
    return index >= 0 && index < int(SoundFiles.size()) ? SoundFiles[std::size_t(index)] : QStringView();
}

std::span<const Award> awards()
{
    return AwardTable;
}

const Award *awardOfCode(int code)
{
    for (const Award &award : AwardTable) {
        if (award.code == code)
            return &award;
    }
    // A found award points into the static table, so it stays valid for the whole run and must not
    // be deleted.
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
    int colourCode = 0;
    for (const Award &award : AwardTable) {
        if (award.tier != AwardTier::Score)
            continue;
        // Counts score rows only. A score of 30,000 misses the five rows down to 50,000 and
        // reaches the sixth, 25,000, giving colour code 6 although that award has code 22.
        ++colourCode;
        if (score >= award.figure)
            return colourCode;
    }
    return 0;
}

} // namespace Rules
