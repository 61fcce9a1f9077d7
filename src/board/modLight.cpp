/*
 * Shows research progress through border widths, either for one row from its level or by resetting
 * the whole tree together with clock and points label.
 */
#include "board/modLight.h"

#include "board/BorderBox.h"
#include "board/Connector.h"
#include "board/GameClock.h"
#include "board/ResearchBoard.h"
#include "session/Rules.h"

#include <QLabel>

namespace modLight {

void LightBranch(ResearchBoard &board, qint16 branch, qint16 level)
{
    if (!Rules::isBoardBranch(branch))
        return;
    const ResearchBoard::Row &row = board.row(branch);
    // Connector i - 1 joins boxes i - 1 and i. Level 2 lights boxes 1 and 2 and connector 1; level
    // 0 leaves the row unlit.
    for (int i = 1; i <= 4; ++i) {
        if (i <= level) {
            row.box(i)->setBorderWidth(Lit);
            if (i > 1)
                row.line(i - 1)->setBorderWidth(Lit);
            if (i == 4)
                row.line(4)->setBorderWidth(Lit);
        } else {
            row.box(i)->setBorderWidth(Unlit);
            if (i > 1)
                row.line(i - 1)->setBorderWidth(Unlit);
        }
        // Connector 4 follows the last box, so it needs level 4.
        if (level < 4)
            row.line(4)->setBorderWidth(Unlit);
    }
}

void ResetLights(ResearchBoard &board, GameClock &clock, QLabel *research)
{
    for (int r = 1; r <= 4; ++r) {
        const ResearchBoard::Row &row = board.row(r);
        for (int i = 1; i <= 4; ++i) {
            row.box(i)->setBorderWidth(Unlit);
            row.line(i)->setBorderWidth(Unlit);
        }
    }
    clock.stop();
    research->setText(ResearchBoard::pointsText(0));
}

} // namespace modLight
