// A damaged sound file and the end of the program: the server plays a damaged file, then a sound
// whose file is whole, through the real connection and main window; F12 closes the window, and
// the process that ran it must end. Each case runs in a process of its own, under the test's own
// settings folder; the test waits for it to press F12, then for it to end. The program runs these
// once without an audio output device and once with one (a null sink).
#include "DamagedWave.h"

#include "board/GameSounds.h"
#include "board/SoundOutput.h"
#include "board/ProgramModules.h"
#include "support/ChildLog.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Set in the process that runs one case.
constexpr char CaseVariable[] = "BRISKLORE_SOUND_EXIT_CASE";
// What that process prints once it has pressed F12.
constexpr char ExitPressed[] = "brisklore-test: F12 pressed";

const char *const Files[6] = {"gamestart.wav", "tick.wav", "attack.wav", "attacked.wav", "research.wav", "wingame.wav"};

QByteArray shipped(const char *name)
{
    QFile file(QStringLiteral(BRISKLORE_SOUNDS_SOURCE_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_SoundExit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsAfterDamagedSound_data();
    void endsAfterDamagedSound();

private:
    void runCase();
};

void tst_SoundExit::endsAfterDamagedSound_data()
{
    // The damaged file, if any; and whether a load that never ends is under way at the exit.
    QTest::addColumn<std::optional<WaveDamage>>("damage");
    QTest::addColumn<bool>("loadNeverEnds");
    QTest::newRow("empty") << std::optional(WaveDamage::Empty) << false;
    QTest::newRow("only the 44-byte header") << std::optional(WaveDamage::HeaderOnly) << false;
    QTest::newRow("cut to half") << std::optional(WaveDamage::CutToHalf) << false;
    QTest::newRow("header claims 2 GB") << std::optional(WaveDamage::Claims2GB) << false;
    // The program hands the toolkit checked sounds only, so none of its loads lasts; one made
    // here behind its back (a damaged file given straight to the sound module) must not hold up
    // the end either.
    QTest::newRow("a load that never ends") << std::optional<WaveDamage>() << true;
}

void tst_SoundExit::endsAfterDamagedSound()
{
    if (qEnvironmentVariableIsSet(CaseVariable)) {
        runCase();
        return;
    }
    QFETCH(bool, loadNeverEnds);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(CaseVariable), u"1"_s);
    // The load made behind the program's back keeps the toolkit's objects for it to the end;
    // under the sanitizer they would count as leaks of the case itself.
    if (loadNeverEnds)
        environment.insert(u"ASAN_OPTIONS"_s, environment.value(u"ASAN_OPTIONS"_s) + u":detect_leaks=0"_s);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString tag = QString::fromUtf8(QTest::currentDataTag());
    const ChildLog log;
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QString::fromUtf8(QTest::currentTestFunction()) + u':' + tag} + log.arguments());
    QByteArray output;
    auto read = [&] {
        output += child.readAll();
        return output;
    };
    struct Stop
    {
        QProcess &child;
        ~Stop()
        {
            child.kill();
            child.waitForFinished();
        }
    } stop{child};
    // Under a sanitizer on a busy machine the case itself can take a while.
    QTRY_VERIFY2_WITH_TIMEOUT(read().contains(ExitPressed) || child.state() == QProcess::NotRunning, read().constData(), 120000);
    QVERIFY2(output.contains(ExitPressed), output.constData());
    // The windows are gone: what is left is the teardown, which must wait for nothing. (A
    // process that hangs here never ends; the bound only keeps the test from waiting as long.)
    const bool ended = child.state() == QProcess::NotRunning || child.waitForFinished(30000);
    read();
    QVERIFY2(ended, QByteArray(output + "\n(still running 30 s after F12)").constData());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    output += log.read();
    const QByteArray passed = "PASS   : tst_SoundExit::endsAfterDamagedSound(" + tag.toUtf8() + ')';
    QVERIFY2(output.contains(passed), output.constData());
}

void tst_SoundExit::runCase()
{
    QFETCH(std::optional<WaveDamage>, damage);
    QFETCH(bool, loadNeverEnds);
    const bool device = qEnvironmentVariableIsSet("BRISKLORE_TEST_AUDIO");
    QCOMPARE(!QMediaDevices::audioOutputs().isEmpty(), device);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char *name : Files) {
        QFile file(folder.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray wave = shipped(name);
        QVERIFY(!wave.isEmpty());
        file.write(damage && qstrcmp(name, "research.wav") == 0 ? damagedWave(wave, *damage) : wave);
    }

    if (loadNeverEnds) {
        auto *output = qobject_cast<SoundOutput *>(ProgramModules::load(u"brisklore_soundplayer"_s));
        QVERIFY(output);
        // Never deleted: deleting it would wait for the load.
        QObject *stuck = output->makeEffect(nullptr, [](QObject *) {});
        output->load(stuck, damagedWave(shipped("research.wav"), WaveDamage::CutToHalf));
        QVERIFY(output->isLoading());
    }

    {
        ClientFixture f;
        auto *sounds = f.control<GameSounds>(u"GameSounds"_s);
        QVERIFY(sounds);
        sounds->setSoundsFolder(folder.path());
        f.action(u"mSounds"_s)->setChecked(true);
        f.window.show();
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QVERIFY(f.logIn());

        QVERIFY(f.deliver(u"[sou]"_s, u"5"_s)); // research.wav, damaged in the first rows
        QVERIFY(f.deliver(u"[sou]"_s, u"2"_s)); // tick.wav
        QPointer<QSoundEffect> tick = sounds->effect(Rules::GameSound::Tick);
        QCOMPARE(!tick.isNull(), device);
        QCOMPARE(!sounds->effect(Rules::GameSound::Research), damage.has_value() || !device);
        if (device) {
            // The other sound is heard as ever.
            QTRY_COMPARE_WITH_TIMEOUT(tick->status(), QSoundEffect::Ready, 60000);
            QSignalSpy playing(tick.data(), &QSoundEffect::playingChanged);
            QVERIFY(f.deliver(u"[sou]"_s, u"2"_s));
            QTRY_VERIFY(!playing.isEmpty());
        }

        QTest::keyClick(&f.window, Qt::Key_F12);
        std::fprintf(stderr, "%s\n", ExitPressed);
        std::fflush(stderr);
        QTRY_VERIFY(!f.window.isVisible());
        QVERIFY(f.server.waitForTag(u"[dis]"_s));
    }
}

BRISKLORE_TEST_MAIN(tst_SoundExit)
#include "tst_soundexit.moc"
