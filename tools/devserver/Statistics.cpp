#include "devserver/Statistics.h"

#include "devserver/ServerText.h"

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Award codes of each tier, highest first, with the figure each one needs.
using Tier = std::array<std::pair<int, qint64>, 8>;

constexpr Tier ScoreAwards = {{{1, 1000000}, {2, 500000}, {3, 250000}, {4, 100000},
                               {5, 50000}, {22, 25000}, {6, 10000}, {21, 1000}}};
constexpr std::array<std::pair<int, qint64>, 5> WinAwards = {{{7, 1000}, {8, 500}, {9, 100}, {10, 10}, {11, 1}}};
constexpr std::array<std::pair<int, qint64>, 5> DestructionAwards = {
    {{12, 5000}, {13, 1000}, {14, 250}, {15, 100}, {16, 50}}};
constexpr std::array<std::pair<int, qint64>, 5> BlockAwards = {{{17, 1000}, {18, 500}, {19, 100}, {23, 50}, {20, 25}}};
constexpr int NoAwards = 24;

template <typename Awards>
void addHighest(QStringList &codes, const Awards &awards, qint64 figure)
{
    for (const auto &[code, needed] : awards) {
        if (figure >= needed) {
            codes << QString::number(code);
            return;
        }
    }
}

} // namespace

qint64 PlayerRecord::score() const
{
    return research + destroyed + wins * Statistics::WinBonus;
}

PlayerRecord &Statistics::record(const QString &name)
{
    const QString key = name.toLower();
    auto it = m_records.find(key);
    if (it == m_records.end()) {
        PlayerRecord fresh;
        fresh.name = name;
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

QStringList Statistics::awardCodes(const PlayerRecord &record)
{
    QStringList codes;
    addHighest(codes, ScoreAwards, record.score());
    addHighest(codes, WinAwards, record.wins);
    addHighest(codes, DestructionAwards, record.destroyed);
    addHighest(codes, BlockAwards, record.blocks);
    if (codes.isEmpty())
        codes << QString::number(NoAwards);
    return codes;
}

int Statistics::colourCode(qint64 score)
{
    for (std::size_t i = 0; i < ScoreAwards.size(); ++i) {
        if (score >= ScoreAwards[i].second)
            return int(i) + 1;
    }
    return 0;
}

QString Statistics::reply(const PlayerRecord &r)
{
    const auto n = [](qint64 v) { return QString::number(v); };
    return ServerText::fields({
        r.name,
        r.ally.isEmpty() ? u"None"_s : r.ally,
        n(r.id),
        n(r.wins),
        n(r.played),
        n(r.research),
        n(r.lost),
        n(r.destroyed),
        n(r.screwOvers),
        n(r.score()),
        n(r.blocks),
        n(r.allianceWins),
        ServerText::records(awardCodes(r)),
    });
}

void Statistics::ally(const QString &a, const QString &b)
{
    breakAlliance(a);
    breakAlliance(b);
    PlayerRecord &first = record(a);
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
    if (other != m_records.end() && other->second.ally.compare(self.name, Qt::CaseInsensitive) == 0)
        other->second.ally.clear();
    self.ally.clear();
}
