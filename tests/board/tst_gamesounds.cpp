// The game's sounds: which file a "[sou]" message chooses through the real connection and main
// window, which ones play nothing, how missing and broken files stay quiet, and the six shipped
// wave files.
#include "board/GameSounds.h"
#include "session/Rules.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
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
    void brokenFileIsRecreatedOnceThenQuiet();
    void shippedFileLoadsOnce();
    void shippedFilesArePcmWave_data();
    void shippedFilesArePcmWave();

private:
    QTemporaryDir m_folder; // a copy of the shipped sounds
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

} // namespace

void tst_GameSounds::initTestCase()
{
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

    // Once the file is there, the next request loads it.
    QVERIFY(QFile::copy(m_folder.filePath(QStringLiteral("attack.wav")), empty.filePath(QStringLiteral("attack.wav"))));
    sounds.PlayGameSound(GameSound::Attack);
    QCOMPARE(requested.size(), 2);
    QVERIFY(sounds.effect(GameSound::Attack));
}

// An effect whose status turns to Error is made anew once, and never again: later requests stay
// quiet without loading more effects. (Qt 6.4 keeps the failed sample in its cache, so the new
// effect of a broken file waits for it for good instead of failing a second time; a later Qt
// fails it, and the sound is then given up.)
void tst_GameSounds::brokenFileIsRecreatedOnceThenQuiet()
{
    QTemporaryDir folder;
    {
        QFile broken(folder.filePath(QStringLiteral("research.wav")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("RIFFjunkjunkjunk");
    }
    GameSounds sounds;
    EffectCounter counter(&sounds);
    sounds.setSoundsFolder(folder.path());
    QSignalSpy requested(&sounds, &GameSounds::soundRequested);

    sounds.PlayGameSound(GameSound::Research);
    QPointer<QSoundEffect> first = sounds.effect(GameSound::Research);
    QVERIFY(first);
    QCOMPARE(counter.made, 1);
    // The sample is read on the toolkit's own thread: under a sanitizer on a busy machine that
    // can take more than the default five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 60000);
    QCOMPARE(counter.made, 2);
    QSoundEffect *second = sounds.effect(GameSound::Research);
    QVERIFY(!second || second->status() != QSoundEffect::Error);

    for (int i = 0; i < 3; ++i) {
        sounds.PlayGameSound(GameSound::Research);
        QTest::qWait(10);
    }
    QCOMPARE(requested.size(), 4);
    QCOMPARE(counter.made, 2);
    QVERIFY(sounds.findChildren<QSoundEffect *>().size() <= 1);
}

// A shipped file decodes, and playing it again uses the same effect.
void tst_GameSounds::shippedFileLoadsOnce()
{
    GameSounds sounds;
    EffectCounter counter(&sounds);
    sounds.setSoundsFolder(m_folder.path());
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
