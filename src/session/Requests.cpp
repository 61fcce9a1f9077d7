/*
 * Joins the values of a request into one payload string, with 0x01 as the separator; the tag and
 * terminator are left to Wire::buildMessage.
 */
#include "session/Requests.h"

#include "session/Wire.h"

namespace Requests {
namespace {
constexpr QChar Sep = QChar(Wire::FieldSeparator);
}

QString login(const QString &version, const QString &userName, const QString &password)
{
    return version + Sep + userName + Sep + password;
}

QString research(qint16 branch, qint16 level)
{
    // Branch 2, level 3 becomes 2, 0x01, 3, 0x01: the last value is closed too, unlike in login.
    return QString::number(branch) + Sep + QString::number(level) + Sep;
}

QString information(qint16 branch)
{
    return QString::number(branch);
}

QString teamJoin(const QString &team, const QString &password)
{
    return team + Sep + password + Sep;
}

QString tournamentCreate(const QString &entryFee, const QString &maxTeams, const QString &maxPlayers)
{
    return entryFee + Sep + maxTeams + Sep + maxPlayers + Sep;
}

} // namespace Requests
