#include "session/Wire.h"

#include <algorithm>
#include <array>

namespace Wire {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char toByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

void decodeTo(QByteArrayView bytes, char16_t *const chars)
{
    // Every byte outside 0x80..0x9F is the character of the same value (Latin-1): the bytes are
    // widened as they are, and taken again through the table only when one of the 32 others is
    // there (counted rather than searched for, which the compiler does in vector steps).
    const auto *const in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = in + bytes.size();
    const auto isHigh = [](unsigned char b) { return (b & 0xE0) == 0x80; };
    std::copy(in, end, chars);
    if (std::count_if(in, end, isHigh) == 0)
        return;
    std::transform(in, end, chars, [&](unsigned char b) { return isHigh(b) ? HighControls[b - 0x80] : char16_t(b); });
}

} // namespace

void decode(QByteArrayView bytes, QString &out)
{
    out.resize(bytes.size());
    decodeTo(bytes, reinterpret_cast<char16_t *>(out.data()));
}

QString decode(QByteArrayView bytes)
{
    // Allocated at its size: a string grown by resize() would ask for room to grow as well.
    if (bytes.isEmpty())
        return QString();
    QString text(bytes.size(), Qt::Uninitialized);
    decodeTo(bytes, reinterpret_cast<char16_t *>(text.data()));
    return text;
}

QByteArray encode(QStringView text)
{
    if (text.isEmpty())
        return QByteArray();
    // One byte per character, written in place (an append per byte is a library call each).
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *const out = bytes.data();
    qsizetype written = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character beyond the 16-bit range is one character, written as one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out[written++] = toByte(c.unicode());
    }
    bytes.truncate(written);
    return bytes;
}

QByteArray buildMessage(QStringView tag, QStringView payload)
{
    QByteArray message;
    message.reserve(tag.size() + payload.size() + 1);
    message += encode(tag);
    message += encode(payload);
    message += Terminator;
    return message;
}

} // namespace Wire
