// A word list and a line through the language filter, against the plain rule it must give the
// same result as: every word of the list in turn, each case-insensitive occurrence from the left,
// searched again after its replacement, masked with "*" of its length.
//
// Input layout (see fuzz/README.md):
//   byte 0    bit 0: the text is raw UTF-16 code units (1) or Windows-1252 bytes as the server
//             sends them (0); the other bits are unused
//   byte 1    the length of the word list in characters (the rest is the line)
//   rest      the word list (";"-separated), then the line.
//
// The line is capped at 4,096 characters and the list at 255 so that the plain rule, whose cost
// grows with both, keeps the runs fast.

#include "filter/LanguageFilter.h"
#include "session/Wire.h"
#include "support/FilterRule.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString textOf(const uint8_t *data, size_t size, bool utf16)
{
    if (!utf16)
        return Wire::decode(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    QString text;
    text.reserve(qsizetype(size / 2));
    for (size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const bool utf16 = data[0] & 1;
    const size_t unitBytes = utf16 ? 2 : 1;
    const size_t listBytes = std::min(size - 2, size_t(data[1]) * unitBytes);
    const QString wordList = textOf(data + 2, listBytes, utf16);
    QString line = textOf(data + 2 + listBytes, size - 2 - listBytes, utf16);
    line.truncate(4096);

    const QString expected = FilterRule::filtered(line, wordList);
    const QString masked = LanguageFilter(wordList).apply(line);
    if (masked != expected) {
        std::fprintf(stderr, "fuzz_languagefilter: the filter and the rule differ\n  list: %s\n  line: %s\n"
                             "  rule: %s\n  filter: %s\n",
                     qPrintable(wordList), qPrintable(line), qPrintable(expected), qPrintable(masked));
        std::abort();
    }
    return 0;
}
