// A damaged sound file and the end of the program: the server plays a damaged file, then a sound
// whose file is sound, through the real connection and main window; F12 closes the window, and
// the process that ran it must end. Each case runs in a process of its own, under the test's own
// settings folder; the test waits for it to press F12, then for it to end.
#include "DamagedWave.h"

#include "board/GameSounds.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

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
    void endsAfterDamagedSound_data() { addWaveDamageRows(); }
    void endsAfterDamagedSound();

private:
    void runCase();
};

void tst_SoundExit::endsAfterDamagedSound()
{
    if (!qEnvironmentVariableIsSet(CaseVariable)) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(CaseVariable), u"1"_s);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        child.start(QCoreApplication::applicationFilePath(), {QString::fromUtf8(QTest::currentTestFunction()) + u':' + tag});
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
        QTRY_VERIFY2_WITH_TIMEOUT(read().contains(ExitPressed) || child.state() == QProcess::NotRunning,
                                  read().constData(), 180000);
        QVERIFY2(output.contains(ExitPressed), output.constData());
        // The windows are gone: what is left is the teardown, which must not wait for anything.
        QTRY_VERIFY2_WITH_TIMEOUT(child.state() == QProcess::NotRunning, QByteArray(read() + "\n(still running)").constData(), 30000);
        read();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        const QByteArray passed = "PASS   : tst_SoundExit::endsAfterDamagedSound(" + tag.toUtf8() + ')';
        QVERIFY2(output.contains(passed), output.constData());
        return;
    }
    runCase();
}

void tst_SoundExit::runCase()
{
    QFETCH(WaveDamage, damage);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char *name : Files) {
        QFile file(folder.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray wave = shipped(name);
        QVERIFY(!wave.isEmpty());
        file.write(qstrcmp(name, "research.wav") == 0 ? damagedWave(wave, damage) : wave);
    }
    const bool audio = qEnvironmentVariableIsSet("BRISKLORE_TEST_AUDIO");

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

        QVERIFY(f.deliver(u"[sou]"_s, u"5"_s)); // research.wav, damaged
        QVERIFY(f.deliver(u"[sou]"_s, u"2"_s)); // tick.wav
        QPointer<QSoundEffect> tick = sounds->effect(Rules::GameSound::Tick);

        QTest::keyClick(&f.window, Qt::Key_F12);
        std::fprintf(stderr, "%s\n", ExitPressed);
        std::fflush(stderr);
        QTRY_VERIFY(!f.window.isVisible());
        QVERIFY(f.server.waitForTag(u"[dis]"_s));

        // The damaged file was never handed to the toolkit; the other one was, where a device
        // can play it.
        QVERIFY(!sounds->effect(Rules::GameSound::Research));
        QCOMPARE(!tick.isNull(), audio);
    }
}

BRISKLORE_TEST_MAIN(tst_SoundExit)
#include "tst_soundexit.moc"
