/*
 * Loads a sound file within a size limit and rebuilds its samples as a plain PCM wave. read()
 * deals with the file itself and passes the bytes to check(), which walks the chunks first and
 * only then trusts the fields inside them. Each test makes the reads after it possible, so their
 * order matters. A refusal returns an empty wave with the reason, a success a wave with an empty
 * problem.
 */
#include "board/WaveFile.h"

#include <QFile>
#include <QtEndian>

namespace WaveFile {

namespace {

// 12 bytes of RIFF header, 24 of "fmt " chunk and 8 of "data" chunk header.
constexpr qsizetype HeaderBytes = 44;

// Does no bounds check: the caller must know that at + 4 bytes lie within data.
quint32 le32(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.data() + at);
}

quint16 le16(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.data() + at);
}

Checked unplayable(const QString &problem)
{
    return {QByteArray(), problem};
}

} // namespace

Checked read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unplayable(QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    const QString tooLarge = QStringLiteral("it is larger than %1 bytes").arg(MaxBytes);
    if (file.size() > MaxBytes)
        return unplayable(tooLarge);
    // The size may change under the reader: one byte more than the limit tells.
    const QByteArray bytes = file.read(MaxBytes + 1);
    if (bytes.size() > MaxBytes)
        return unplayable(tooLarge);
    return check(bytes);
}

Checked check(QByteArrayView file)
{
    if (file.isEmpty())
        return unplayable(QStringLiteral("it is empty"));
    // The length test comes first, since first() and sliced() need those 12 bytes.
    if (file.size() < 12 || file.first(4) != "RIFF" || file.sliced(8, 4) != "WAVE")
        return unplayable(QStringLiteral("it is not a RIFF wave file"));
    // The size field leaves out its own 8-byte prefix: 36 there means 44 bytes in all. The sum is
    // 64-bit so that a huge field cannot wrap to a small extent.
    const qint64 extent = 8 + qint64(le32(file, 4));
    if (extent > file.size())
        return unplayable(QStringLiteral("it is shorter than its header says (%1 of %2 bytes)").arg(file.size()).arg(extent));

    // Every chunk must lie within the RIFF size; the first "fmt " and "data" chunks are used.
    qsizetype format = -1;
    qsizetype samples = -1;
    qint64 at = 12;
    while (at + 8 <= extent) {
        const QByteArrayView id = file.sliced(at, 4);
        const qint64 size = le32(file, at + 4);
        if (at + 8 + size > extent)
            return unplayable(QStringLiteral("its \"%1\" chunk runs past the end of the file")
                                  .arg(QString::fromLatin1(id.toByteArray().toPercentEncoding(" "))));
        if (id == "fmt " && format < 0)
            format = at;
        else if (id == "data" && samples < 0)
            samples = at;
        // Chunks start at even offsets: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (format < 0)
        return unplayable(QStringLiteral("it has no \"fmt \" chunk"));
    if (samples < 0)
        return unplayable(QStringLiteral("it has no \"data\" chunk"));

    // 16 bytes of content reach to format + 24, just past the last field read below.
    if (le32(file, format + 4) < 16)
        return unplayable(QStringLiteral("its \"fmt \" chunk is too short"));
    const quint16 tag = le16(file, format + 8);
    const quint16 channels = le16(file, format + 10);
    const quint32 rate = le32(file, format + 12);
    const quint16 blockAlign = le16(file, format + 20);
    const quint16 bits = le16(file, format + 22);
    if (tag != 1 || (bits != 8 && bits != 16))
        return unplayable(QStringLiteral("it is not 8-bit or 16-bit PCM"));
    // These limits also keep blockAlign above zero for the division below; 16-bit stereo must give
    // 2 * 16 / 8 = 4.
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 192000 || blockAlign != channels * bits / 8)
        return unplayable(QStringLiteral("its \"fmt \" chunk does not add up"));
    const quint32 length = le32(file, samples + 4);
    if (length == 0)
        return unplayable(QStringLiteral("it holds no samples"));
    if (length % blockAlign != 0)
        return unplayable(QStringLiteral("its samples end inside a frame"));

    // The canonical form: nothing before the samples but the two chunks the loader reads.
    QByteArray wave(HeaderBytes + qsizetype(length), Qt::Uninitialized);
    char *out = wave.data();
    memcpy(out, "RIFF", 4);
    qToLittleEndian<quint32>(quint32(HeaderBytes - 8 + length), out + 4);
    memcpy(out + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, out + 16);
    qToLittleEndian<quint16>(1, out + 20);
    qToLittleEndian<quint16>(channels, out + 22);
    qToLittleEndian<quint32>(rate, out + 24);
    qToLittleEndian<quint32>(rate * blockAlign, out + 28);
    qToLittleEndian<quint16>(blockAlign, out + 32);
    qToLittleEndian<quint16>(bits, out + 34);
    memcpy(out + 36, "data", 4);
    qToLittleEndian<quint32>(length, out + 40);
    // The chunk walk has shown that these length bytes lie within the file.
    memcpy(out + HeaderBytes, file.data() + samples + 8, length);
    return {wave, QString()};
}

} // namespace WaveFile
