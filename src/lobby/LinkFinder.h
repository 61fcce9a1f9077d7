#pragma once

#include <QList>
#include <QStringView>

// Finds the web addresses in the plain text of a chat line, the only parts of a line the pane
// shows as links. An address starts with "http://" or "https://" (in any case) at the start of
// the text or after a character that cannot be part of a scheme, and runs to the next blank;
// what closes a sentence or encloses the address at its end (".", ",", "!", ">", '"', ...) and a
// ")" or "]" with no partner in it stay outside. It is an address only if every character is
// one a URL may hold (RFC 3986: letters and digits of ASCII and "-._~:/?#[]@!$&'()*+,;=%"), it
// names a host, Qt reads it as a valid URL, and it has at most MaxLength characters. Nothing
// else of the text is ever read as a link or as markup. A line shows its first MaxPerLine
// addresses as links: each is a piece of the document of its own, and a line packed with short
// addresses must not cost the pane many times the memory of its text.
namespace LinkFinder {

inline constexpr qsizetype MaxLength = 2000;
inline constexpr qsizetype MaxPerLine = 16;

struct Span
{
    qsizetype start;
    qsizetype size;

    friend bool operator==(const Span &, const Span &) = default;
};

// The addresses in text, in order, as spans of it, at most MaxPerLine. An address that reaches the
// end of the text is left out when endsCut says that the text was cut there (it would be only
// part of one).
QList<Span> find(QStringView text, bool endsCut = false);
// Appends the addresses of text to into, their starts moved by offset.
void appendTo(QList<Span> &into, QStringView text, qsizetype offset, bool endsCut = false);

// Whether the whole of text is one address as find() finds them.
bool isAddress(QStringView text);

} // namespace LinkFinder
