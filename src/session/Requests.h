#pragma once

#include <QString>

// Payloads of the client's requests that carry more than one value. Single-value requests send
// their value as the payload unchanged; "[dis]", "[jon]", "[nws]", "[tif]", "[ttm]", "[tdb]",
// "[tst]" and "[ted]" have an empty payload.
namespace Requests {

// "[con]": version, user name, password.
QString login(const QString &version, const QString &userName, const QString &password);
// "[upg]": branch and level, each followed by a field separator.
QString research(qint16 branch, qint16 level);
// "[inf]": the branch alone.
QString information(qint16 branch);
// "[tjo]": team name and password, each followed by a field separator.
QString teamJoin(const QString &team, const QString &password);
// "[tcr]": entry fee, maximum teams, maximum players as typed, each followed by a field separator.
QString tournamentCreate(const QString &entryFee, const QString &maxTeams, const QString &maxPlayers);

} // namespace Requests
