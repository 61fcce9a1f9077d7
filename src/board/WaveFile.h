#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// A sound file as the game's effects can play it, read and checked in full before any of it is
// handed to the toolkit. The toolkit's loader waits, on a thread of its own, for every byte that a
// wave header announces, and the effects wait for that thread when they go: a file shorter than
// its header says (an empty one, an interrupted copy, a header claiming 2 GB) would keep the
// program from ending. What passes is handed over as a canonical wave (a 44-byte header, then the
// samples) made from the checked parts, so that the loader finds nothing it has to wait for.
namespace WaveFile {

// Larger files are not read: an effect lasts seconds (4 MiB is some 20 s of CD-quality stereo).
inline constexpr qint64 MaxBytes = 4 * 1024 * 1024;

struct Checked
{
    // The sound as a canonical wave; empty when it cannot be played.
    QByteArray wave;
    // Why it cannot be played, in words for the log; empty when it can.
    QString problem;
};

// The file at path, read (never more than MaxBytes) and checked.
Checked read(const QString &path);

// The same for the bytes of a whole file: 16-bit or 8-bit PCM in a RIFF wave whose chunks all lie
// within its RIFF size, which lies within the bytes; a "fmt " chunk that adds up, and a "data"
// chunk of whole frames. Bytes after the RIFF size are left out.
Checked check(QByteArrayView file);

} // namespace WaveFile
