#pragma once

#include "session/Protocol.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <map>

// One player's career figures, kept for the server's lifetime. Research figures count research
// points: what the player spent on granted research, and the price of the levels destroyed.
struct PlayerRecord
{
    QString name;              // first spelling
    int id = 0;                // "Identification #": order of first log-in, from 1
    QString ally;              // the allied player's name, empty without an alliance
    qint64 wins = 0;
    qint64 played = 0;
    qint64 research = 0;       // "Total Research"
    qint64 lost = 0;           // "Research Lost"
    qint64 destroyed = 0;      // "Enemy Research Destroyed"
    qint64 screwOvers = 0;     // "Alliance Screw-Overs": attacks on one's own ally
    qint64 blocks = 0;         // "Total Blocks": attacks stopped by one's defense
    qint64 allianceWins = 0;   // games won by one's ally while playing in the same game

    // "Total Score": research plus destruction plus 1,000 for every win.
    qint64 score() const;
};

class Statistics
{
public:
    static constexpr qint64 WinBonus = 1000;

    // The record of a name, created on first use with the next identification number. Records
    // stay where they are for the server's lifetime, so a reference to one stays valid.
    PlayerRecord &record(const QString &name);
    const PlayerRecord *find(QStringView name) const;

    // The highest award reached in each tier (score, wins, destruction, blocks), or 24 alone.
    static QList<int> awardCodes(const PlayerRecord &record);

    // The "[bre]" reply: the name, the eleven figures and the awards.
    static Protocol::StatisticsReply reply(const PlayerRecord &record);

    // Both sides of an alliance; the old partners of either are released first.
    void ally(const QString &a, const QString &b);
    // Ends the alliance of a name, on both sides.
    void breakAlliance(const QString &name);

private:
    std::map<QString, PlayerRecord> m_records; // by lower-case name
};
