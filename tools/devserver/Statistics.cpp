/*
 * Keeps the players' career figures in memory, keyed by lower-case name, and turns them into the
 * reply that shows them. record() creates what it does not find, while find() only looks. Score
 * and awards are not stored but worked out from the figures at each request. An alliance is held
 * as a name in both records, so ally() and breakAlliance() change the two together.
 */
#include "devserver/Statistics.h"

#include "session/Rules.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The award of the tier reached by the figure: the first of the tier whose figure it meets,
// since every tier lists its highest award first.
void addHighest(QList<int> &codes, Rules::AwardTier tier, qint64 figure)
{
    for (const Rules::Award &award : Rules::awards()) {
        if (award.tier == tier && figure >= award.figure) {
            codes << award.code;
            return;
        }
    }
}

} // namespace

qint64 PlayerRecord::score() const
{
    // With 500 research, 200 destroyed and 3 wins the score is 3,700.
    return research + destroyed + wins * Statistics::WinBonus;
}

PlayerRecord &Statistics::record(const QString &name)
{
    const QString key = name.toLower();
    auto it = m_records.find(key);
    if (it == m_records.end()) {
        PlayerRecord fresh;
        fresh.name = name;
        // The map's size serves as the counter because records are not removed; erasing one would
        // hand out a number twice.
        fresh.id = int(m_records.size()) + 1;
        it = m_records.emplace(key, fresh).first;
    }
    return it->second;
}

const PlayerRecord *Statistics::find(QStringView name) const
{
    const auto it = m_records.find(name.toString().toLower());
    return it == m_records.end() ? nullptr : &it->second;
}

QList<int> Statistics::awardCodes(const PlayerRecord &record)
{
    QList<int> codes;
    addHighest(codes, Rules::AwardTier::Score, record.score());
    addHighest(codes, Rules::AwardTier::Wins, record.wins);
    addHighest(codes, Rules::AwardTier::Destruction, record.destroyed);
    addHighest(codes, Rules::AwardTier::Blocks, record.blocks);
    // The code for no awards stands alone, so it is added only when no tier gave one.
    if (codes.isEmpty())
        codes << Rules::NoAwardsCode;
    return codes;
}

Protocol::StatisticsReply Statistics::reply(const PlayerRecord &r)
{
    using Reply = Protocol::StatisticsReply;
    const auto n = [](qint64 v) { return QString::number(v); };
    Reply reply;
    reply.name = r.name;
    // The figures are assigned by index, so the list needs its full size first.
    reply.figures.resize(Reply::FigureCount);
    reply.figures[Reply::Alliance] = r.ally.isEmpty() ? u"None"_s : r.ally;
    reply.figures[Reply::Identification] = n(r.id);
    reply.figures[Reply::Wins] = n(r.wins);
    reply.figures[Reply::Played] = n(r.played);
    reply.figures[Reply::Research] = n(r.research);
    reply.figures[Reply::Lost] = n(r.lost);
    reply.figures[Reply::Destroyed] = n(r.destroyed);
    reply.figures[Reply::ScrewOvers] = n(r.screwOvers);
    reply.figures[Reply::Score] = n(r.score());
    reply.figures[Reply::Blocks] = n(r.blocks);
    reply.figures[Reply::AllianceWins] = n(r.allianceWins);
    reply.awards = awardCodes(r);
    return reply;
}

void Statistics::ally(const QString &a, const QString &b)
{
    // Old ties go before the new names are written; afterwards these calls would undo the new
    // alliance.
    breakAlliance(a);
    breakAlliance(b);
    PlayerRecord &first = record(a);
    // This may insert a record, yet first stays valid because a std::map does not move its
    // elements.
    PlayerRecord &second = record(b);
    first.ally = second.name;
    second.ally = first.name;
}

void Statistics::breakAlliance(const QString &name)
{
    const auto it = m_records.find(name.toLower());
    if (it == m_records.end() || it->second.ally.isEmpty())
        return;
    PlayerRecord &self = it->second;
    const auto other = m_records.find(self.ally.toLower());
    // The partner's side is cleared only if it points back here, so an alliance with a third
    // player is left alone.
    if (other != m_records.end() && other->second.ally.compare(self.name, Qt::CaseInsensitive) == 0)
        other->second.ally.clear();
    self.ally.clear();
}
