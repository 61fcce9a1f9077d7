// The language filter on its own: the chat lines of the inbound stream (BenchData::inboundStream)
// through one LanguageFilter with the built-in word list, as the main window filters them, against
// the plain way of doing the same in the same run: each word of the list in turn, searched with
// QString::indexOf(word, Qt::CaseInsensitive) and masked where found.
//
// Four sets of lines: the stream's own chat lines ("clean": no listed word in any, about 32
// characters), the same lines with a listed word, in changing letter case and place, in every
// eighth ("mixed"), and both again with each line followed by the next one's text ("long_clean",
// "long_mixed": about 65 characters).

#include "BenchData.h"
#include "Benchmarks.h"

#include "filter/LanguageFilter.h"
#include "session/Wire.h"

#include <QStringList>
#include <QStringTokenizer>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

constexpr int StreamMessages = 10'000;

// The line field of every chat message of the stream, as the dispatcher hands it to the filter.
QStringList streamChatLines()
{
    const QByteArray bytes = BenchData::inboundStream(StreamMessages);
    QStringList lines;
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    while (p < end) {
        const char *zero = static_cast<const char *>(std::memchr(p, '\0', size_t(end - p)));
        if (!zero)
            break;
        const QString message = Wire::decode(QByteArrayView(p, zero - p));
        p = zero + 1;
        if (!message.startsWith(QStringLiteral("[msg]")))
            continue;
        const QList<QStringView> fields = QStringView(message).sliced(5).split(QChar(u'\x01'));
        if (fields.size() >= 2)
            lines.append(fields[1].toString());
    }
    return lines;
}

// Every eighth line with a listed word: after the name, in the middle or at the end.
QStringList withWords(const QStringList &clean)
{
    QStringList out = clean;
    const QStringList words = LanguageFilter::defaultWordList().split(u';');
    for (qsizetype i = 0; i < out.size(); i += 8) {
        const qsizetype n = i / 8;
        QString word = words[n % words.size()];
        if (n % 3 == 0)
            word = word.toUpper();
        else if (n % 3 == 1)
            word = word.toLower();
        QString &line = out[i];
        // After the name, in the middle, or at the end of the line.
        const qsizetype at = n % 3 == 0 ? line.indexOf(u':') + 2 : n % 3 == 1 ? line.size() / 2 : line.size();
        line.insert(at, word + u' ');
    }
    return out;
}

QStringList longer(const QStringList &lines)
{
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &next = lines[(i + 1) % lines.size()];
        out.append(lines[i] + u", and " + next.sliced(next.indexOf(u':') + 2));
    }
    return out;
}

const QStringList &lines(int set)
{
    static const QStringList clean = streamChatLines();
    static const QStringList sets[] = {clean, withWords(clean), longer(clean), withWords(longer(clean))};
    return sets[set];
}

const char *const SetNames[] = {"clean", "mixed", "long_clean", "long_mixed"};

// The plain way: each word in turn, every case-insensitive occurrence, masked.
QString wordByWord(const QString &text, const QList<QString> &words)
{
    QString result = text;
    for (const QString &word : words) {
        qsizetype at = 0;
        while ((at = result.indexOf(word, at, Qt::CaseInsensitive)) >= 0) {
            result.replace(at, word.size(), QString(word.size(), u'*'));
            at += word.size();
        }
    }
    return result;
}

void filter(benchmark::State &state, bool client, int set)
{
    const QStringList &input = lines(set);
    const LanguageFilter languageFilter(LanguageFilter::defaultWordList());
    const QList<QString> words = LanguageFilter::defaultWordList().split(u';', Qt::SkipEmptyParts);
    qsizetype characters = 0;
    for (const QString &line : input)
        characters += line.size();
    // Both sides must give the same lines, or the comparison means nothing.
    for (const QString &line : input) {
        if (languageFilter.apply(line) != wordByWord(line, words)) {
            state.SkipWithError("the filter and the word-by-word rule differ");
            return;
        }
    }
    for (auto _ : state) {
        for (const QString &line : input) {
            QString out = client ? languageFilter.apply(line) : wordByWord(line, words);
            benchmark::DoNotOptimize(out.constData());
        }
    }
    state.SetItemsProcessed(state.iterations() * input.size());
    state.SetBytesProcessed(state.iterations() * characters * qsizetype(sizeof(QChar)));
    state.counters["lines"] = double(input.size());
    state.counters["chars_per_line"] = double(characters) / double(input.size());
}

} // namespace

namespace Benchmarks {

void registerFilter()
{
    for (int set = 0; set < 4; ++set) {
        for (const bool client : {true, false}) {
            const std::string name = std::string("filter/") + (client ? "client/" : "baseline/") + SetNames[set];
            withBest(benchmark::RegisterBenchmark(name.c_str(), [client, set](benchmark::State &state) {
                filter(state, client, set);
            })->Unit(benchmark::kMicrosecond));
        }
    }
}

} // namespace Benchmarks
