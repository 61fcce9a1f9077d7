// The game's sounds: which file a "[sou]" message chooses through the real connection and main
// window, which ones play nothing, how missing and damaged files stay quiet, which files pass the
// check made before the toolkit sees them, and the six shipped wave files. The program runs
// these once without an audio output device and once with one (a null sink): what is loaded
// depends on it.
#include "DamagedWave.h"

#include "board/GameSounds.h"
#include "board/WaveFile.h"
#include "session/Rules.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;

class tst_GameSounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void codeChoosesItsFile_data();
    void codeChoosesItsFile();
    void nothingPlays_data();
    void nothingPlays();
    void soundsFolderBesideTheProgram();
    void missingFileIsSilentAndLookedForAgain();
    void damagedFileStaysSilentUntilChanged_data() { addWaveDamageRows(); }
    void damagedFileStaysSilentUntilChanged();
    void shippedFileLoadsOnce();
    void waveCheck_data();
    void waveCheck();
    void tooLargeFileIsNotRead();
    void shippedFilesArePcmWave_data();
    void shippedFilesArePcmWave();

private:
    QTemporaryDir m_folder; // a copy of the shipped sounds
    bool m_device = false;  // whether an audio output device is there
};

namespace {

using Rules::GameSound;

const char *const Files[6] = {"gamestart.wav", "tick.wav", "attack.wav", "attacked.wav", "research.wav", "wingame.wav"};

GameSounds *soundsOf(ClientFixture &f)
{
    return f.control<GameSounds>(QStringLiteral("GameSounds"));
}

// Counts the effects a GameSounds makes: they are its only children. (The child is still being
// constructed when its parent hears of it, so its type cannot be asked.)
class EffectCounter : public QObject
{
public:
    explicit EffectCounter(QObject *watched) { watched->installEventFilter(this); }
    int made = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded)
            ++made;
        return false;
    }
};

quint32 le32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

quint16 le16(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

QByteArray u32(quint32 value)
{
    QByteArray out(4, Qt::Uninitialized);
    qToLittleEndian(value, out.data());
    return out;
}

QByteArray u16(quint16 value)
{
    QByteArray out(2, Qt::Uninitialized);
    qToLittleEndian(value, out.data());
    return out;
}

// A chunk: its id, its size and its body, with the pad byte of an odd size.
QByteArray chunk(const QByteArray &id, const QByteArray &body, qint64 claimed = -1)
{
    return id + u32(quint32(claimed < 0 ? body.size() : claimed)) + body + (body.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

// A "fmt " body: tag, channels, rate, byte rate, block align, bits.
QByteArray format(quint16 tag, quint16 channels, quint32 rate, quint16 bits, int blockAlign = -1)
{
    const quint16 align = quint16(blockAlign < 0 ? channels * bits / 8 : blockAlign);
    return u16(tag) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits);
}

// A RIFF wave of the chunks, its size as they add up unless claimed.
QByteArray riff(const QByteArray &chunks, qint64 claimed = -1)
{
    return "RIFF" + u32(quint32(claimed < 0 ? 4 + chunks.size() : claimed)) + "WAVE" + chunks;
}

// Samples that tell their place: byte i is i modulo 251.
QByteArray samples(int bytes)
{
    QByteArray out(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        out[i] = char(i % 251);
    return out;
}

} // namespace

void tst_GameSounds::initTestCase()
{
    // The run with a device has one (support/run-with-audio), the other none.
    m_device = !QMediaDevices::audioOutputs().isEmpty();
    QCOMPARE(m_device, qEnvironmentVariableIsSet("BRISKLORE_TEST_AUDIO"));
    QVERIFY(m_folder.isValid());
    for (const char *name : Files) {
        const QString file = QLatin1String(name);
        QVERIFY(QFile::copy(QStringLiteral(BRISKLORE_SOUNDS_SOURCE_DIR "/") + file, m_folder.filePath(file)));
    }
}

void tst_GameSounds::codeChoosesItsFile_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("file");
    QTest::newRow("1 game start") << QStringLiteral("1") << QStringLiteral("gamestart.wav");
    QTest::newRow("2 tick") << QStringLiteral("2") << QStringLiteral("tick.wav");
    QTest::newRow("3 attack") << QStringLiteral("3") << QStringLiteral("attack.wav");
    QTest::newRow("4 attacked") << QStringLiteral("4") << QStringLiteral("attacked.wav");
    QTest::newRow("5 research") << QStringLiteral("5") << QStringLiteral("research.wav");
    QTest::newRow("6 win") << QStringLiteral("6") << QStringLiteral("wingame.wav");
    QTest::newRow("blanks around the number") << QStringLiteral(" 4 ") << QStringLiteral("attacked.wav");
    QTest::newRow("written with a point") << QStringLiteral("2.0") << QStringLiteral("tick.wav");
}

void tst_GameSounds::codeChoosesItsFile()
{
    QFETCH(QString, payload);
    QFETCH(QString, file);

    ClientFixture f;
    GameSounds *sounds = soundsOf(f);
    QVERIFY(sounds);
    sounds->setSoundsFolder(m_folder.path());
    QSignalSpy requested(sounds, &GameSounds::soundRequested);
    f.action(u"mSounds"_s)->setChecked(true);
    QVERIFY(f.logIn());

    QVERIFY(f.deliver(QStringLiteral("[sou]"), payload));
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).at(0).toString(), m_folder.path() + u'/' + file);
    QCOMPARE(sounds->lastRequestedFile(), m_folder.path() + u'/' + file);
}

void tst_GameSounds::nothingPlays_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("payload");
    QTest::newRow("unchecked, a valid code") << false << QStringLiteral("2");
    QTest::newRow("unchecked, not a number") << false << QStringLiteral("boom");
    QTest::newRow("unchecked, empty") << false << QString();
    QTest::newRow("code 0") << true << QStringLiteral("0");
    QTest::newRow("code 7") << true << QStringLiteral("7");
    QTest::newRow("negative code") << true << QStringLiteral("-1");
    QTest::newRow("between two codes") << true << QStringLiteral("2.5");
    // Only with "Sounds" checked does a payload matter, and then one that is no number plays
    // nothing either.
    QTest::newRow("checked, not a number") << true << QStringLiteral("boom");
    QTest::newRow("checked, a number and more") << true << QStringLiteral("5 and more");
    QTest::newRow("checked, empty") << true << QString();
    QTest::newRow("checked, overflowing") << true << QStringLiteral("1e999");
}

void tst_GameSounds::nothingPlays()
{
    QFETCH(bool, checked);
    QFETCH(QString, payload);

    ClientFixture f;
    GameSounds *sounds = soundsOf(f);
    sounds->setSoundsFolder(m_folder.path());
    QSignalSpy requested(sounds, &GameSounds::soundRequested);
    f.action(u"mSounds"_s)->setChecked(checked);
    QVERIFY(f.logIn());

    QVERIFY(f.deliver(QStringLiteral("[sou]"), payload)); // and the next message is handled
    QCOMPARE(requested.size(), 0);
    QVERIFY(sounds->lastRequestedFile().isEmpty());
    QVERIFY(sounds->findChildren<QSoundEffect *>().isEmpty());
}

void tst_GameSounds::soundsFolderBesideTheProgram()
{
    GameSounds sounds;
    QCOMPARE(sounds.soundsFolder(), QCoreApplication::applicationDirPath() + QStringLiteral("/sounds/"));
}

void tst_GameSounds::missingFileIsSilentAndLookedForAgain()
{
    QTemporaryDir empty;
    GameSounds sounds;
    sounds.setSoundsFolder(empty.path());
    QSignalSpy requested(&sounds, &GameSounds::soundRequested);

    sounds.PlayGameSound(GameSound::Attack);
    QCOMPARE(requested.size(), 1);
    QVERIFY(!sounds.effect(GameSound::Attack));

    // Once the file is there, the next request loads it, where it can be heard.
    QVERIFY(QFile::copy(m_folder.filePath(QStringLiteral("attack.wav")), empty.filePath(QStringLiteral("attack.wav"))));
    sounds.PlayGameSound(GameSound::Attack);
    QCOMPARE(requested.size(), 2);
    QCOMPARE(sounds.effect(GameSound::Attack) != nullptr, m_device);
}

// A damaged file is never handed to the toolkit: no effect is made, and it is said once in the
// log. The same file is not read again; once it has changed (the copy finished), it plays.
// Without a device nothing is read at all.
void tst_GameSounds::damagedFileStaysSilentUntilChanged()
{
    QFETCH(WaveDamage, damage);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("research.wav"));
    QFile shipped(m_folder.filePath(QStringLiteral("research.wav")));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray wave = shipped.readAll();
    {
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(damagedWave(wave, damage));
    }
    GameSounds sounds;
    EffectCounter counter(&sounds);
    sounds.setSoundsFolder(folder.path());
    QSignalSpy requested(&sounds, &GameSounds::soundRequested);

    // Said once, where a device made it look: not again for the same file.
    const QRegularExpression said(u"^The sound .*research\\.wav stays silent: "_s);
    if (m_device)
        QTest::ignoreMessage(QtWarningMsg, said);
    QTest::failOnWarning(said);
    for (int i = 0; i < 3; ++i)
        sounds.PlayGameSound(GameSound::Research);
    QCOMPARE(requested.size(), 3);
    QVERIFY(!sounds.effect(GameSound::Research));
    QCOMPARE(counter.made, 0);

    {
        QFile whole(path);
        QVERIFY(whole.open(QIODevice::WriteOnly | QIODevice::Truncate));
        whole.write(wave);
        // A header claiming 2 GB has the whole file's size: the time tells the change.
        QVERIFY(whole.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
    sounds.PlayGameSound(GameSound::Research);
    QCOMPARE(counter.made, m_device ? 1 : 0);
    if (m_device)
        QTRY_COMPARE_WITH_TIMEOUT(sounds.effect(GameSound::Research)->status(), QSoundEffect::Ready, 60000);
}

// A shipped file decodes, and playing it again uses the same effect. Without a device none is
// made.
void tst_GameSounds::shippedFileLoadsOnce()
{
    GameSounds sounds;
    EffectCounter counter(&sounds);
    sounds.setSoundsFolder(m_folder.path());
    if (!m_device) {
        for (int code = 1; code <= 6; ++code)
            sounds.PlayGameSound(GameSound(code));
        QCOMPARE(counter.made, 0);
        return;
    }
    for (int code = 1; code <= 6; ++code) {
        const GameSound sound = GameSound(code);
        sounds.PlayGameSound(sound);
        QSoundEffect *effect = sounds.effect(sound);
        QVERIFY(effect);
        QTRY_COMPARE_WITH_TIMEOUT(effect->status(), QSoundEffect::Ready, 60000);
        sounds.PlayGameSound(sound);
        QCOMPARE(sounds.effect(sound), effect);
    }
    QCOMPARE(counter.made, 6);
}

void tst_GameSounds::waveCheck_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("wave"); // what is handed over; empty: nothing
    QTest::addColumn<QString>("problem");

    QFile shipped(QStringLiteral(BRISKLORE_SOUNDS_SOURCE_DIR "/research.wav"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray research = shipped.readAll();
    const QByteArray mono16 = format(1, 1, 22050, 16);
    const QByteArray pcm = samples(1000);
    const QByteArray canonical = riff(chunk("fmt ", mono16) + chunk("data", pcm));
    const QByteArray stereo8 = riff(chunk("fmt ", format(1, 2, 11025, 8)) + chunk("data", pcm));

    QTest::newRow("shipped") << research << research << QString();
    QTest::newRow("canonical") << canonical << canonical << QString();
    QTest::newRow("8-bit stereo") << stereo8 << stereo8 << QString();
    // Only the two chunks the loader reads are handed over: nothing before the samples for it to
    // skip or wait for.
    QTest::newRow("other chunks, odd sizes padded") << riff(chunk("LIST", samples(20001)) + chunk("fmt ", mono16) + chunk("fact", u32(500)) + chunk("junk", "odd")
                                                             + chunk("data", pcm) + chunk("id3 ", samples(7)))
                                                    << canonical << QString();
    QTest::newRow("format with extension") << riff(chunk("fmt ", mono16 + u16(0)) + chunk("data", pcm)) << canonical << QString();
    QTest::newRow("bytes after the RIFF size") << canonical + QByteArray(100, 'x') << canonical << QString();

    // What an interrupted copy or a broken writer leaves.
    QTest::newRow("empty") << QByteArray() << QByteArray() << u"it is empty"_s;
    QTest::newRow("only the 44-byte header") << damagedWave(research, WaveDamage::HeaderOnly) << QByteArray()
                                             << u"it is shorter than its header says (44 of 44142 bytes)"_s;
    QTest::newRow("cut to half") << damagedWave(research, WaveDamage::CutToHalf) << QByteArray()
                                 << u"it is shorter than its header says (22071 of 44142 bytes)"_s;
    QTest::newRow("header claims 2 GB") << damagedWave(research, WaveDamage::Claims2GB) << QByteArray()
                                        << u"it is shorter than its header says (44142 of 2147483676 bytes)"_s;
    QTest::newRow("samples claim more than the RIFF size")
        << riff(chunk("fmt ", mono16) + chunk("data", pcm, 2000)) << QByteArray() << u"its \"data\" chunk runs past the end of the file"_s;
    QTest::newRow("other chunk claims more") << riff(chunk("fmt ", mono16) + chunk("LIST", "ab", 0x7FFFFFF0) + chunk("data", pcm)) << QByteArray()
                                             << u"its \"LIST\" chunk runs past the end of the file"_s;
    QTest::newRow("format runs past the end") << riff(chunk("fmt ", mono16).left(20)) << QByteArray()
                                              << u"its \"fmt \" chunk runs past the end of the file"_s;
    QTest::newRow("not RIFF") << QByteArray("RIFFjunkjunkjunk") << QByteArray() << u"it is not a RIFF wave file"_s;
    QTest::newRow("big-endian RIFX") << QByteArray(canonical).replace(0, 4, "RIFX") << QByteArray() << u"it is not a RIFF wave file"_s;
    QTest::newRow("eleven bytes") << canonical.left(11) << QByteArray() << u"it is not a RIFF wave file"_s;
    QTest::newRow("no format") << riff(chunk("data", pcm)) << QByteArray() << u"it has no \"fmt \" chunk"_s;
    QTest::newRow("no samples") << riff(chunk("fmt ", mono16)) << QByteArray() << u"it has no \"data\" chunk"_s;
    QTest::newRow("format too short") << riff(chunk("fmt ", mono16.left(14)) + chunk("data", pcm)) << QByteArray()
                                      << u"its \"fmt \" chunk is too short"_s;
    QTest::newRow("floating point") << riff(chunk("fmt ", format(3, 1, 22050, 32)) + chunk("data", pcm)) << QByteArray()
                                    << u"it is not 8-bit or 16-bit PCM"_s;
    QTest::newRow("24-bit") << riff(chunk("fmt ", format(1, 1, 22050, 24)) + chunk("data", samples(999))) << QByteArray()
                            << u"it is not 8-bit or 16-bit PCM"_s;
    QTest::newRow("extensible") << riff(chunk("fmt ", format(0xFFFE, 1, 22050, 16)) + chunk("data", pcm)) << QByteArray()
                                << u"it is not 8-bit or 16-bit PCM"_s;
    QTest::newRow("no channels") << riff(chunk("fmt ", format(1, 0, 22050, 16)) + chunk("data", pcm)) << QByteArray()
                                 << u"its \"fmt \" chunk does not add up"_s;
    QTest::newRow("block align wrong") << riff(chunk("fmt ", format(1, 2, 22050, 16, 2)) + chunk("data", pcm)) << QByteArray()
                                       << u"its \"fmt \" chunk does not add up"_s;
    QTest::newRow("rate 0") << riff(chunk("fmt ", format(1, 1, 0, 16)) + chunk("data", pcm)) << QByteArray()
                            << u"its \"fmt \" chunk does not add up"_s;
    QTest::newRow("no samples in the chunk") << riff(chunk("fmt ", mono16) + chunk("data", {})) << QByteArray() << u"it holds no samples"_s;
    // The loader reads whole samples only and would wait for the rest of the last one.
    QTest::newRow("odd bytes of 16-bit samples") << riff(chunk("fmt ", mono16) + chunk("data", samples(999))) << QByteArray()
                                                 << u"its samples end inside a frame"_s;
    QTest::newRow("stereo ends inside a frame") << riff(chunk("fmt ", format(1, 2, 22050, 16)) + chunk("data", samples(1002))) << QByteArray()
                                                << u"its samples end inside a frame"_s;
}

// The check made before the toolkit sees a file: what passes is handed over as a canonical wave
// of the same samples; what fails says why.
void tst_GameSounds::waveCheck()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, wave);
    QFETCH(QString, problem);

    const WaveFile::Checked checked = WaveFile::check(file);
    QCOMPARE(checked.problem, problem);
    QCOMPARE(checked.wave.size(), wave.size());
    QVERIFY(checked.wave == wave);

    // The same through a file.
    QTemporaryDir folder;
    QFile written(folder.filePath(u"sound.wav"_s));
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write(file);
    written.close();
    const WaveFile::Checked read = WaveFile::read(written.fileName());
    QCOMPARE(read.problem, problem);
    QVERIFY(read.wave == wave);
}

// A file larger than the limit is not read, whatever it holds: its first bytes say nothing about
// the rest.
void tst_GameSounds::tooLargeFileIsNotRead()
{
    QTemporaryDir folder;
    QFile file(folder.filePath(u"large.wav"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const qint64 length = WaveFile::MaxBytes + 1 - 44;
    file.write(riff(chunk("fmt ", format(1, 1, 22050, 8)) + "data" + u32(quint32(length))));
    QVERIFY(file.resize(WaveFile::MaxBytes + 1));
    file.close();
    QCOMPARE(WaveFile::read(file.fileName()).problem, u"it is larger than 4194304 bytes"_s);
    QVERIFY(WaveFile::read(file.fileName()).wave.isEmpty());

    // One byte less is read, and plays.
    QVERIFY(QFile::resize(file.fileName(), WaveFile::MaxBytes));
    QFile shorter(file.fileName());
    QVERIFY(shorter.open(QIODevice::ReadWrite));
    shorter.seek(4);
    shorter.write(u32(quint32(WaveFile::MaxBytes - 8)));
    shorter.seek(40);
    shorter.write(u32(quint32(WaveFile::MaxBytes - 44)));
    shorter.close();
    const WaveFile::Checked checked = WaveFile::read(file.fileName());
    QCOMPARE(checked.problem, QString());
    QCOMPARE(checked.wave.size(), WaveFile::MaxBytes);
}

void tst_GameSounds::shippedFilesArePcmWave_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : Files)
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Each file is a canonical RIFF wave of 16-bit PCM mono, short, and the build has put the same
// bytes into the sounds folder beside the program.
void tst_GameSounds::shippedFilesArePcmWave()
{
    QFETCH(QString, name);

    QFile source(QStringLiteral(BRISKLORE_SOUNDS_SOURCE_DIR "/") + name);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray data = source.readAll();
    QVERIFY(data.size() > 44);
    QCOMPARE(data.mid(0, 4), QByteArray("RIFF"));
    QCOMPARE(qsizetype(le32(data, 4)), data.size() - 8);
    QCOMPARE(data.mid(8, 4), QByteArray("WAVE"));

    // Walk the chunks: a "fmt " chunk before the "data" chunk, none running past the end.
    qsizetype at = 12;
    bool format = false;
    quint32 dataSize = 0;
    quint32 byteRate = 0;
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        const quint32 size = le32(data, at + 4);
        QVERIFY2(at + 8 + qsizetype(size) <= data.size(), id.constData());
        if (id == "fmt ") {
            QVERIFY(size >= 16);
            QCOMPARE(le16(data, at + 8), quint16(1));   // PCM
            QCOMPARE(le16(data, at + 10), quint16(1));  // mono
            const quint32 rate = le32(data, at + 12);
            QVERIFY(rate >= 8000 && rate <= 48000);
            byteRate = le32(data, at + 16);
            QCOMPARE(byteRate, rate * 2);
            QCOMPARE(le16(data, at + 20), quint16(2));  // block align
            QCOMPARE(le16(data, at + 22), quint16(16)); // bits per sample
            format = true;
        } else if (id == "data") {
            QVERIFY2(format, "data before fmt");
            dataSize = size;
        }
        at += 8 + size + (size & 1);
    }
    QVERIFY(format);
    QVERIFY(dataSize > 0 && dataSize % 2 == 0);
    // A game effect, not a song: between a few milliseconds and three seconds.
    QVERIFY(dataSize >= byteRate / 100 && dataSize <= byteRate * 3);

    QFile copy(QStringLiteral(BRISKLORE_SOUNDS_BUILD_DIR "/") + name);
    QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(copy.fileName()));
    QVERIFY(copy.readAll() == data);
}

BRISKLORE_TEST_MAIN(tst_GameSounds)
#include "tst_gamesounds.moc"
