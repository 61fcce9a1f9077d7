#include "session/Dispatcher.h"

#include "session/ClientView.h"
#include "session/Protocol.h"
#include "session/Session.h"
#include "session/Tags.h"
#include "session/Wire.h"

#include <array>
#include <bit>
#include <cstring>

using namespace Protocol;

// The handler of each tag the server sends; a message goes to the one handler of its tag.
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
    {Tag::Msg, nullptr, &Dispatcher::onChatMessage},
    {Tag::Nws, &Dispatcher::onNews},
    {Tag::Onl, nullptr, &Dispatcher::onOnlineList},
    {Tag::Tif, &Dispatcher::onTournamentInfo},
    {Tag::Ttm, &Dispatcher::onTournamentTeams},
    {Tag::Tdd, &Dispatcher::onTeamNames},
};

Dispatcher::Dispatcher(Session &session, ClientView &view)
    : m_session(session), m_view(view)
{
}

namespace {
// A tag's four characters after its "[", packed one byte each; 0 when one is not ASCII (no tag
// holds 0).
template <typename Char>
std::uint32_t tagWord(const Char *tag)
{
    if constexpr (sizeof(Char) == 1 && std::endian::native == std::endian::little) {
        // The four bytes in one load, the first the lowest, as below.
        std::uint32_t bytes;
        std::memcpy(&bytes, tag + 1, 4);
        return bytes & 0x80808080u ? 0 : bytes;
    }
    std::uint32_t word = 0;
    for (int i = 4; i >= 1; --i) {
        if (unsigned(tag[i]) >= 0x80)
            return 0;
        word = (word << 8) | unsigned(tag[i]);
    }
    return word;
}

// The routes by tag: a table of 64 slots that no two tags share, so that one slot, compared
// whole, finds a tag's route. It is small enough to stay in the processor's cache between
// messages.
struct RouteTable
{
    static constexpr int Bits = 6;
    struct Slot
    {
        std::uint32_t word = 0;
        int route = -1;
    };
    std::uint32_t multiplier = 0;
    std::array<Slot, std::size_t(1) << Bits> slots{};

    std::size_t slotOf(std::uint32_t word) const { return (word * multiplier) >> (32 - Bits); }
};
} // namespace

template <typename Char>
const Dispatcher::Route *Dispatcher::routeOf(const Char *tag)
{
    static_assert(std::size(Routes) <= std::size(RouteTable{}.slots) / 2, "a table this full may have no multiplier");
    static const RouteTable table = [] {
        // Odd multipliers, tried in turn, until one gives every tag a slot of its own (the first
        // few do, for tables at most half full).
        for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
            RouteTable t;
            t.multiplier = multiplier;
            bool distinct = true;
            for (std::size_t i = 0; distinct && i < std::size(Routes); ++i) {
                RouteTable::Slot &slot = t.slots[t.slotOf(tagWord(Routes[i].tag.utf16()))];
                distinct = slot.route < 0;
                slot = {tagWord(Routes[i].tag.utf16()), int(i)};
            }
            if (distinct)
                return t;
        }
    }();
    if (tag[0] != Char('['))
        return nullptr;
    const std::uint32_t word = tagWord(tag);
    const RouteTable::Slot &slot = table.slots[table.slotOf(word)];
    return slot.word == word && slot.route >= 0 ? &Routes[slot.route] : nullptr;
}

void Dispatcher::dispatch(QStringView message)
{
    if (message.size() < Wire::TagLength)
        return;
    const Route *route = routeOf(message.utf16());
    if (!route)
        return;
    const QStringView payload = message.sliced(Wire::TagLength);
    if (route->bytesHandler)
        (this->*route->bytesHandler)(Wire::encode(payload)); // decoded text goes back to its bytes unchanged
    else
        (this->*route->handler)(payload);
}

namespace {
// Above this the decoded text's storage is not kept for the next message.
constexpr std::size_t KeptTextSize = 1024 * 1024;

// The storage a message is decoded into while it is handled: the dispatcher's kept one, or one of
// its own when a handler that runs the event loop (a box) still reads the kept one further up.
class DecodeStorage
{
public:
    DecodeStorage(std::vector<char16_t> &kept, bool &keptInUse)
        : m_chars(keptInUse ? m_own : kept), m_keptInUse(keptInUse ? nullptr : &keptInUse)
    {
        if (m_keptInUse)
            *m_keptInUse = true;
    }
    ~DecodeStorage()
    {
        if (!m_keptInUse)
            return;
        *m_keptInUse = false;
        // One long message does not keep its memory for all the short ones after it.
        if (m_chars.size() > KeptTextSize)
            std::vector<char16_t>().swap(m_chars);
    }
    DecodeStorage(const DecodeStorage &) = delete;
    DecodeStorage &operator=(const DecodeStorage &) = delete;

    // The bytes decoded into the storage, which grows to hold them (and never shrinks while kept).
    QStringView decode(QByteArrayView bytes)
    {
        if (m_chars.size() < std::size_t(bytes.size()))
            m_chars.resize(std::size_t(bytes.size()));
        Wire::decodeTo(bytes, m_chars.data());
        return QStringView(m_chars.data(), bytes.size());
    }

private:
    std::vector<char16_t> m_own;
    std::vector<char16_t> &m_chars;
    bool *m_keptInUse;
};

const char *findByte(QByteArrayView bytes, qsizetype from, char byte)
{
    if (from >= bytes.size())
        return nullptr;
    return static_cast<const char *>(std::memchr(bytes.data() + from, byte, size_t(bytes.size() - from)));
}
} // namespace

QByteArray Dispatcher::shortened(QByteArrayView message)
{
    // Every byte is one character of the code page, and the separator and ':' are bytes of their
    // own, so the fields and the first ':' are found on the bytes as they would be in the text.
    constexpr qsizetype Kept = ClientView::LongTextKept;
    if (message.size() <= Wire::TagLength + Kept)
        return {};
    const QByteArrayView tag = message.first(Wire::TagLength);
    const char separator = char(Wire::FieldSeparator);
    qsizetype textStart = Wire::TagLength; // the long text: the line of a chat message, a notice whole
    qsizetype textEnd = message.size();
    if (tag == QByteArrayView("[msg]")) {
        const char *wordEnd = findByte(message, textStart, separator);
        if (!wordEnd)
            return {};
        textStart = wordEnd - message.data() + 1;
        const char *lineEnd = findByte(message, textStart, separator);
        // Without the flag the message is not read at all; a long field elsewhere is not this.
        if (!lineEnd || message.size() - (lineEnd - message.data()) > Kept)
            return {};
        textEnd = lineEnd - message.data();
    } else if (tag != QByteArrayView("[log]")) {
        return {};
    }
    if (textEnd - textStart <= Kept)
        return {};
    QByteArray bytes;
    bytes.reserve(textStart + Kept + 1 + (message.size() - textEnd));
    bytes.append(message.first(textStart + Kept));
    const QByteArrayView text = message.sliced(textStart, textEnd - textStart);
    if (!std::memchr(text.data(), ':', size_t(Kept)) && std::memchr(text.data() + Kept, ':', size_t(text.size() - Kept)))
        bytes.append(':');
    bytes.append(message.sliced(textEnd));
    return bytes;
}

void Dispatcher::receive(QByteArrayView message)
{
    if (message.size() < Wire::TagLength)
        return;
    // The tag's bytes are its characters when it is one at all (a tag is ASCII).
    const Route *route = routeOf(reinterpret_cast<const unsigned char *>(message.data()));
    if (!route)
        return;
    const QByteArray shorter = shortened(message);
    const QByteArrayView bytes = shorter.isNull() ? message : QByteArrayView(shorter);
    if (route->bytesHandler) {
        (this->*route->bytesHandler)(bytes.sliced(Wire::TagLength));
        return;
    }
    DecodeStorage text(m_text, m_textInUse);
    (this->*route->handler)(text.decode(bytes.sliced(Wire::TagLength)));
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
    m_view.AddChatLine(QString(u"Connected as " + m_session.UserName), ChatLineKind::Black);
}

void Dispatcher::onLoginNotice(QStringView payload)
{
    if (!m_view.IgnoreLoginsChecked())
        m_view.AddChatLine(payload, ChatLineKind::Black); // a notice is its payload whole, read in place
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
    const std::optional<ChatMessage::Bytes> message = ChatMessage::read(payload);
    if (!message)
        return;
    // The line is decoded into storage kept for the next message, handed on as a string over it,
    // which neither allocates nor counts references: the view copies what it keeps.
    DecodeStorage chars(m_text, m_textInUse);
    const QStringView decoded = chars.decode(message->line);
    const QString line = QString::fromRawData(reinterpret_cast<const QChar *>(decoded.data()), decoded.size());
    if (m_view.LanguageFilterChecked())
        m_view.AddChatLine(m_view.FilterLanguage(line), message->kind);
    else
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
