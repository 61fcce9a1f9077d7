/*
 * Plain functions from branch codes and levels to texts, prices and outcomes. Nothing is stored
 * here: the caller passes the levels in and applies the result itself. The numbers in the texts of
 * branchInformation are written out by hand, so they must be changed together with researchCost,
 * income, attackCost and blocks.
 */
#include "devserver/GameRules.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace GameRules {

QString branchName(int branch)
{
    switch (branch) {
    case Military: return u"Military"_s;
    case Industry: return u"Industry"_s;
    case Population: return u"Population"_s;
    case Defense: return u"Defense"_s;
    case Golden: return u"Golden Knowledge"_s;
    default: return QString();
    }
}

QString topicName(int branch, int level)
{
    if (branch == Golden)
        return branchName(Golden);
    return branchName(branch) + u" level "_s + QString::number(level);
}

QString branchInformation(int branch)
{
    switch (branch) {
    case Military:
        return u"Military: every level makes your attacks 5 points cheaper and beats one more level of the target's Defense. Levels cost 10, 20, 30, 40."_s;
    case Industry:
        return u"Industry: every level adds 2 research points a tick. Levels cost 10, 20, 30, 40."_s;
    case Population:
        return u"Population: every level makes each research 2 points cheaper (at most half off). Levels cost 10, 20, 30, 40."_s;
    case Defense:
        return u"Defense: an attack is blocked while your Defense level is higher than the attacker's Military level. Levels cost 10, 20, 30, 40."_s;
    case Golden:
        return u"Golden Knowledge: research any 2 branches to level 4, then Golden Knowledge (100 points) to win."_s;
    default:
        return QString();
    }
}

bool isTopic(int branch, int level)
{
    // Golden is both a branch code and a level, so this branch has one topic, (Golden, Golden).
    if (branch == Golden)
        return level == Golden;
    return branch >= FirstBranch && branch <= LastBranch && level >= 1 && level <= TopLevel;
}

int researchValue(int level)
{
    return level == Golden ? 100 : 10 * level;
}

int researchCost(int level, int population)
{
    const int price = researchValue(level);
    // The half is rounded up and acts as a floor: with Population 4, level 1 costs max(10 - 8, 5)
    // = 5 and level 4 costs max(40 - 8, 20) = 32.
    return std::max(price - 2 * population, (price + 1) / 2);
}

int income(int industry)
{
    return 5 + 2 * industry;
}

int attackCost(int military)
{
    return 25 - 5 * military;
}

bool blocks(int defense, int military)
{
    // Equal levels let the attack through: Defense 2 stops Military 1 but not Military 2.
    return defense > military;
}

} // namespace GameRules
