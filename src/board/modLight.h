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

// Redraws the branch's row for the level the server reports: boxes 1..level lit, the connectors
// between lit boxes lit, connector 4 lit from level 4 on; everything above unlit. Other rows are
// left as they are. The rows are the branches 1 Military to 4 Defense; any other code (Golden
// Knowledge's 5 among them) has no row and lights nothing.
void LightBranch(ResearchBoard &board, qint16 branch, qint16 level);

// Unlights the whole tree, stops the game clock and shows "Research Points: 0". The clock's
// label keeps its text.
void ResetLights(ResearchBoard &board, GameClock &clock, QLabel *research);

} // namespace modLight
