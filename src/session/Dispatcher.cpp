#include "session/Dispatcher.h"

#include "session/ClientView.h"
#include "session/Fields.h"
#include "session/Session.h"
#include "session/Tags.h"
#include "session/Wire.h"

#include <cmath>

namespace {

constexpr QChar RecordSep = QChar(Wire::RecordSeparator);
constexpr QChar FieldSep = QChar(Wire::FieldSeparator);

// "O" and the record's index, in one allocation.
QString onlineKey(qsizetype index)
{
    char16_t digits[24];
    qsizetype n = 0;
    do {
        digits[n++] = char16_t(u'0' + index % 10);
        index /= 10;
    } while (index > 0);
    QString key(n + 1, Qt::Uninitialized);
    QChar *out = key.data();
    *out++ = u'O';
    while (n > 0)
        *out++ = digits[--n];
    return key;
}

// A number as the research-points label shows it: whole numbers without a decimal point.
QString numberText(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

int chatKind(QStringView kind)
{
    static constexpr QStringView Kinds[] = {u"cht", u"ann", u"adm", u"blk", u"tel", u"tem", u"pln"};
    for (int i = 0; i < int(std::size(Kinds)); ++i) {
        if (kind == Kinds[i])
            return i;
    }
    return -1;
}

} // namespace

// Tags in the order in which the server's messages were always tested.
const Dispatcher::Route Dispatcher::Routes[] = {
    {Tag::Con, &Dispatcher::onLogin},
    {Tag::Log, &Dispatcher::onLoginNotice},
    {Tag::Cap, &Dispatcher::onCaption},
    {Tag::Tim, &Dispatcher::onClock},
    {Tag::Sou, &Dispatcher::onSound},
    {Tag::Bre, &Dispatcher::onStatistics},
    {Tag::End, &Dispatcher::onClock},
    {Tag::Upg, &Dispatcher::onBranchLevel},
    {Tag::Clr, &Dispatcher::onClear},
    {Tag::Clt, &Dispatcher::onClear},
    {Tag::Poi, &Dispatcher::onPoints},
    {Tag::Att, &Dispatcher::onBranchLevel},
    {Tag::Msg, &Dispatcher::onChatMessage},
    {Tag::Nws, &Dispatcher::onNews},
    {Tag::Onl, &Dispatcher::onOnlineList},
    {Tag::Tif, &Dispatcher::onTournamentInfo},
    {Tag::Ttm, &Dispatcher::onTournamentTeams},
    {Tag::Tdd, &Dispatcher::onTeamNames},
};

Dispatcher::Dispatcher(Session &session, ClientView &view)
    : m_session(session), m_view(view)
{
}

void Dispatcher::dispatch(QStringView message)
{
    if (message.size() < Wire::TagLength)
        return;
    const QStringView tag = message.first(Wire::TagLength);
    for (const Route &route : Routes) {
        if (tag == route.tag) {
            try {
                (this->*route.handler)(message.sliced(Wire::TagLength));
            } catch (const ProtocolError &) {
                // A malformed message ends its own handling; nothing is shown or logged.
            }
            return;
        }
    }
}

void Dispatcher::onLogin(QStringView payload)
{
    m_session.UserName = Fields::field(payload, 0).toString();
    m_session.UserLevel = Fields::wholeNumber(Fields::field(payload, 1));
    m_view.SetConnectionState(true);
    m_view.AddChatLine(u"Connected as " + m_session.UserName, Black);
}

void Dispatcher::onLoginNotice(QStringView payload)
{
    if (!m_view.IgnoreLoginsChecked())
        m_view.AddChatLine(payload.toString(), Black);
}

void Dispatcher::onCaption(QStringView)
{
}

void Dispatcher::onClock(QStringView payload)
{
    m_view.StartGameClock(Fields::toInt16(Fields::leadingNumber(payload)));
}

void Dispatcher::onSound(QStringView payload)
{
    m_view.PlayGameSound(payload.toString());
}

void Dispatcher::onStatistics(QStringView payload)
{
    m_view.ShowStatistics(payload.toString());
}

void Dispatcher::onBranchLevel(QStringView payload)
{
    const qint16 branch = Fields::toInt16(Fields::leadingNumber(Fields::field(payload, 0)));
    const qint16 level = Fields::toInt16(Fields::leadingNumber(Fields::field(payload, 1)));
    m_view.LightBranch(branch, level);
}

void Dispatcher::onClear(QStringView)
{
    m_view.ResetLights();
    m_view.AutoJoin();
}

void Dispatcher::onPoints(QStringView payload)
{
    m_view.ShowResearchPoints(numberText(Fields::leadingNumber(payload)));
}

void Dispatcher::onChatMessage(QStringView payload)
{
    const QStringView kind = Fields::field(payload, 0);
    QString line = Fields::field(payload, 1).toString();
    Fields::boolean(Fields::field(payload, 2)); // read and checked, not used for the display
    if (m_view.LanguageFilterChecked())
        line = m_view.FilterLanguage(line);
    const int k = chatKind(kind);
    if (k >= 0)
        m_view.AddChatLine(line, k);
}

void Dispatcher::onNews(QStringView payload)
{
    m_view.ShowNews(payload.toString());
}

void Dispatcher::onOnlineList(QStringView payload)
{
    QList<OnlineEntry> entries;
    entries.reserve(payload.count(RecordSep) + 1);
    qsizetype index = 0;
    // A record short of fields still shows with what it has; the list is then shown and the
    // message's handling ends.
    auto show = [&] { m_view.ShowOnlineList(entries); };
    qsizetype start = 0;
    while (start <= payload.size()) {
        qsizetype end = payload.indexOf(RecordSep, start);
        if (end < 0)
            end = payload.size();
        const QStringView record = payload.sliced(start, end - start);
        if (!record.isEmpty()) {
            OnlineEntry &entry = entries.emplace_back();
            entry.key = onlineKey(index);
            // The fields in one pass over the record (a list can hold thousands of them).
            qsizetype at = 0;
            auto next = [&]() -> QStringView {
                if (at > record.size()) {
                    show();
                    throw ProtocolError();
                }
                // Fields are a few characters long: a plain loop beats a search call here.
                qsizetype sep = at;
                while (sep < record.size() && record[sep] != FieldSep)
                    ++sep;
                const QStringView value = record.sliced(at, sep - at);
                at = sep + 1;
                return value;
            };
            entry.name = next().toString();
            entry.colourCode = next().toString();
            entry.level = next().toString();
            const QStringView mark = next();
            try {
                entry.marked = Fields::number(mark) == 1.0;
            } catch (const ProtocolError &) {
                entry.marked = false;
            }
        }
        ++index;
        start = end + 1;
    }
    show();
}

void Dispatcher::onTournamentInfo(QStringView payload)
{
    m_view.ShowTournamentInfo(payload.toString());
}

void Dispatcher::onTournamentTeams(QStringView payload)
{
    m_view.ShowTournamentTeams(payload.toString());
}

void Dispatcher::onTeamNames(QStringView payload)
{
    m_view.ShowTeamNames(payload.toString());
}
