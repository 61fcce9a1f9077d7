#pragma once

#include <QtGlobal>

class GameClock;
class QLabel;
class ResearchBoard;

// Lighting of the research tree. A box or connector is lit when its border is 4 pixels wide and
// unlit at 1 pixel; the border widths are the only record of research on the client.
namespace modLight {

constexpr int Lit = 4;
constexpr int Unlit = 1;

// The board row of a branch code: 1 Military, 2 Industry, 3 Population; every other code is
// the Defense row (4).
int rowOfBranch(qint16 branch);

// Redraws the branch's row for the level the server reports: boxes 1..level lit, the connectors
// between lit boxes lit, connector 4 lit from level 4 on; everything above unlit. Other rows are
// left as they are.
void LightBranch(ResearchBoard &board, qint16 branch, qint16 level);

// Unlights the whole tree, stops the game clock and shows "Research Points: 0". The clock's
// label keeps its text.
void ResetLights(ResearchBoard &board, GameClock &clock, QLabel *research);

} // namespace modLight
