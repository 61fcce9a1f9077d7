#include "lobby/LinkFinder.h"

#include <QUrl>

namespace LinkFinder {
namespace {

constexpr QStringView Separator = u"://";

// What RFC 3986 lets a URL hold: unreserved, reserved and "%".
bool urlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
        return true;
    return QStringView(u"-._~:/?#[]@!$&'()*+,;=%").contains(c);
}


// A character of a scheme's name: a scheme starting right after one is another scheme
// ("git+https://") or part of a word ("xhttp://").
bool schemeCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.';
}

bool startsWithScheme(QStringView text, qsizetype separator, qsizetype &start)
{
    for (const QStringView scheme : {QStringView(u"https"), QStringView(u"http")}) {
        const qsizetype at = separator - scheme.size();
        if (at >= 0 && text.sliced(at, scheme.size()).compare(scheme, Qt::CaseInsensitive) == 0
            && (at == 0 || !schemeCharacter(text[at - 1]))) {
            start = at;
            return true;
        }
    }
    return false;
}

// The address without what closes the sentence around it.
qsizetype trimmedEnd(QStringView text, qsizetype start, qsizetype end)
{
    const QStringView address = text.sliced(start, end - start);
    // Brackets opened less often than closed: the last closing ones belong to the text around.
    qsizetype round = address.count(u'(') - address.count(u')');
    qsizetype square = address.count(u'[') - address.count(u']');
    while (end > start) {
        const QChar last = text[end - 1];
        // What closes a sentence, or an address written in "<...>" or quotes.
        if (QStringView(u".,;:!?'*>\"").contains(last)) {
            --end;
        } else if (last == u')' && round < 0) {
            ++round;
            --end;
        } else if (last == u']' && square < 0) {
            ++square;
            --end;
        } else {
            break;
        }
    }
    return end;
}

bool acceptable(QStringView address)
{
    if (address.size() > MaxLength)
        return false;
    for (const QChar c : address) {
        if (!urlCharacter(c))
            return false;
    }
    const QUrl url(address.toString(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

} // namespace

void appendTo(QList<Span> &into, QStringView text, qsizetype offset, bool endsCut)
{
    qsizetype from = 0;
    qsizetype separator;
    qsizetype found = 0;
    while (found < MaxPerLine && (separator = text.indexOf(Separator, from)) >= 0) {
        from = separator + Separator.size();
        qsizetype start = 0;
        if (!startsWithScheme(text, separator, start))
            continue;
        qsizetype end = from;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        // Nothing that runs on this far is an address: no need to look at the rest of it.
        const qsizetype whole = end;
        from = whole;
        if (endsCut && whole == text.size())
            break;
        end = trimmedEnd(text, start, end);
        if (end > separator + Separator.size() && acceptable(text.sliced(start, end - start))) {
            into.append(Span{offset + start, end - start});
            ++found;
        }
    }
}

QList<Span> find(QStringView text, bool endsCut)
{
    QList<Span> spans;
    appendTo(spans, text, 0, endsCut);
    return spans;
}

bool isAddress(QStringView text)
{
    const QList<Span> spans = find(text);
    return spans.size() == 1 && spans.first() == Span{0, text.size()};
}

} // namespace LinkFinder
