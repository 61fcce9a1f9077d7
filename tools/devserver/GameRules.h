#pragma once

#include "session/Rules.h"

#include <QString>

// The rules of the development server's game, in one place. Branches 1 to 4 (Military,
// Industry, Population, Defense) are researched level by level up to 4; Golden Knowledge
// (branch 5, level 5) needs two branches at level 4 and wins the game.
//
// - Every tick gives 5 research points plus 2 for every Industry level.
// - A level costs 10 points per level (10, 20, 30, 40), Golden Knowledge 100; every Population
//   level takes 2 points off each price, never more than half of it.
// - An attack costs 25 points less 5 per Military level of the attacker. It is blocked when the
//   target's Defense level is higher than the attacker's Military level; otherwise the target's
//   highest branch (the first one on a tie) loses one level.
namespace GameRules {

// The codes both ends agree on.
inline constexpr int FirstBranch = Rules::FirstBranch;
inline constexpr int LastBranch = Rules::LastBranch;
inline constexpr int TopLevel = Rules::TopLevel;
inline constexpr int Golden = Rules::GoldenKnowledge; // branch code and level of Golden Knowledge
static_assert(Rules::GoldenKnowledge == Rules::GoldenKnowledgeLevel);
inline constexpr int LevelsToWin = 2;

enum Branch { Military = Rules::Military, Industry = Rules::Industry, Population = Rules::Population, Defense = Rules::Defense };

QString branchName(int branch);
// "Industry level 3", or "Golden Knowledge".
QString topicName(int branch, int level);
// The one-line description answered to "[inf]".
QString branchInformation(int branch);

bool isTopic(int branch, int level);
int researchCost(int level, int population);
// What a level is worth when it is destroyed: its price without any discount.
int researchValue(int level);
int income(int industry);
int attackCost(int military);
bool blocks(int defense, int military);

} // namespace GameRules
