#include "session/Dispatcher.h"

#include "session/ClientView.h"
#include "session/Protocol.h"
#include "session/Session.h"
#include "session/Tags.h"
#include "session/Wire.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <string_view>

using namespace Protocol;

// The handler of each tag the server sends, sorted by tag; a message goes to the one handler of
// its tag.
constexpr Dispatcher::Route Dispatcher::Routes[] = {
    {Tag::Att, &Dispatcher::onBranchLevel},
    {Tag::Bre, &Dispatcher::onStatistics},
    {Tag::Cap, &Dispatcher::onCaption},
    {Tag::Clr, &Dispatcher::onClear},
    {Tag::Clt, &Dispatcher::onClear},
    {Tag::Con, &Dispatcher::onLogin},
    {Tag::End, &Dispatcher::onClock},
    {Tag::Log, nullptr, &Dispatcher::onLoginNotice},
    {Tag::Msg, nullptr, &Dispatcher::onChatMessage},
    {Tag::Nws, &Dispatcher::onNews},
    {Tag::Onl, nullptr, &Dispatcher::onOnlineList},
    {Tag::Poi, &Dispatcher::onPoints},
    {Tag::Sou, &Dispatcher::onSound},
    {Tag::Tdd, &Dispatcher::onTeamNames},
    {Tag::Tif, &Dispatcher::onTournamentInfo},
    {Tag::Tim, &Dispatcher::onClock},
    {Tag::Ttm, &Dispatcher::onTournamentTeams},
    {Tag::Upg, &Dispatcher::onBranchLevel},
};

namespace {
// A chat line or login notice as the view gets it: whole, or when it is longer than the view
// takes, its first LongTextKept characters and, when its first ':' lies beyond them, that ':'
// (see ClientView::LongTextKept). Every byte is one character, so the bytes are cut before the
// decode.
QString keptText(QByteArrayView text)
{
    constexpr qsizetype Kept = ClientView::LongTextKept;
    if (text.size() <= Kept)
        return Wire::decode(text);
    QString kept = Wire::decode(text.first(Kept));
    if (!text.first(Kept).contains(':') && text.sliced(Kept).contains(':'))
        kept += u':';
    return kept;
}
} // namespace

Dispatcher::Dispatcher(Session &session, ClientView &view)
    : m_session(session), m_view(view)
{
}

const Dispatcher::Route *Dispatcher::routeOf(std::u16string_view tag)
{
    const auto tagOf = [](const Route &r) { return std::u16string_view(r.tag.utf16(), std::size_t(r.tag.size())); };
    static_assert(std::is_sorted(std::begin(Routes), std::end(Routes),
                                 [&](const Route &a, const Route &b) { return tagOf(a) < tagOf(b); }),
                  "the routes are searched by tag");
    const Route *const end = std::end(Routes);
    const Route *const route =
        std::lower_bound(std::begin(Routes), end, tag, [&](const Route &r, std::u16string_view t) { return tagOf(r) < t; });
    return route != end && tagOf(*route) == tag ? route : nullptr;
}

void Dispatcher::receive(QByteArrayView message)
{
    if (message.size() < Wire::TagLength)
        return;
    // The tag's bytes are its characters when it is one at all (a tag is ASCII).
    std::array<char16_t, Wire::TagLength> tag;
    std::transform(message.begin(), message.begin() + Wire::TagLength, tag.begin(),
                   [](char byte) { return char16_t(static_cast<unsigned char>(byte)); });
    const Route *route = routeOf(std::u16string_view(tag.data(), tag.size()));
    if (!route)
        return;
    const QByteArrayView payload = message.sliced(Wire::TagLength);
    if (route->bytesHandler)
        (this->*route->bytesHandler)(payload);
    else
        (this->*route->handler)(Wire::decode(payload));
}

void Dispatcher::dispatch(QStringView message)
{
    if (message.size() < Wire::TagLength)
        return;
    const Route *route = routeOf(std::u16string_view(message.utf16(), Wire::TagLength));
    if (!route)
        return;
    const QStringView payload = message.sliced(Wire::TagLength);
    if (route->bytesHandler)
        (this->*route->bytesHandler)(Wire::encode(payload)); // decoded text goes back to its bytes unchanged
    else
        (this->*route->handler)(payload);
}

void Dispatcher::onLogin(QStringView payload)
{
    // A reply whose level cannot be read takes nothing, not even the name.
    const std::optional<LoginReply> reply = LoginReply::parse(payload);
    if (!reply) {
        if (m_unreadableLoginReply)
            m_unreadableLoginReply();
        return;
    }
    m_session.UserName = reply->userName;
    m_session.UserLevel = reply->level;
    m_view.SetConnectionState(true);
    m_view.AddChatLine(QCoreApplication::translate("Dispatcher", "Connected as %1").arg(m_session.UserName), ChatLineKind::Black);
}

void Dispatcher::onLoginNotice(QByteArrayView payload)
{
    if (!m_view.IgnoreLoginsChecked())
        m_view.AddChatLine(keptText(payload), ChatLineKind::Black); // a notice is its payload whole
}

void Dispatcher::onCaption(QStringView)
{
    // Nothing is shown or changed.
}

void Dispatcher::onClock(QStringView payload)
{
    if (const std::optional<ClockTime> time = ClockTime::parse(payload))
        m_view.StartGameClock(time->seconds);
}

void Dispatcher::onSound(QStringView payload)
{
    if (const std::optional<Sound> sound = Sound::parse(payload))
        m_view.PlayGameSound(sound->sound);
}

void Dispatcher::onStatistics(QStringView payload)
{
    m_view.ShowStatistics(StatisticsReply::parse(payload));
}

void Dispatcher::onBranchLevel(QStringView payload)
{
    if (const std::optional<BranchLevel> branch = BranchLevel::parse(payload))
        m_view.LightBranch(branch->branch, branch->level);
}

void Dispatcher::onClear(QStringView)
{
    m_view.ResetLights();
    m_view.AutoJoin();
}

void Dispatcher::onPoints(QStringView payload)
{
    if (const std::optional<ResearchPoints> points = ResearchPoints::parse(payload))
        m_view.ShowResearchPoints(points->points);
}

void Dispatcher::onChatMessage(QByteArrayView payload)
{
    // Read on the bytes: only the line is decoded, and only as much of it as the view takes.
    const std::optional<ChatMessage::Bytes> message = ChatMessage::read(payload);
    if (!message)
        return;
    QString line = keptText(message->line);
    if (m_view.LanguageFilterChecked())
        line = m_view.FilterLanguage(std::move(line));
    m_view.AddChatLine(line, message->kind);
}

void Dispatcher::onNews(QStringView payload)
{
    m_view.ShowNews(News::parse(payload).text);
}

void Dispatcher::onOnlineList(QByteArrayView payload)
{
    m_view.ShowOnlineList(m_online.read(payload));
}

void Dispatcher::onTournamentInfo(QStringView payload)
{
    m_view.ShowTournamentInfo(TournamentInfo::parse(payload));
}

void Dispatcher::onTournamentTeams(QStringView payload)
{
    m_view.ShowTournamentTeams(TournamentTeams::parse(payload));
}

void Dispatcher::onTeamNames(QStringView payload)
{
    m_view.ShowTeamNames(TeamNames::parse(payload));
}
