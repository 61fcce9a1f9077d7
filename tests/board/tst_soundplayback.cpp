// The six sounds through the program's own sound path (GameSounds and the sound player module
// beside the program), from the server's "[sou]" messages: where there is an audio device each
// one plays and stops the one before; where there is none all stay silent. Either way the
// messages are handled at once and the event loop goes on: a sound never holds the client.
//
// The device is the process's from its start (BRISKLORE_TEST_AUDIO, set by CTest): "none" (no
// sound server or device reachable), or on Windows "silent" (ALSA's null device, which Wine's
// sound driver plays into, as support/run-on-wine gives every Windows test).

#include "board/GameSounds.h"
#include "session/Rules.h"

#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

class tst_SoundPlayback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sixSoundsPlayOrStaySilent();

private:
    bool m_device = false;
};

void tst_SoundPlayback::initTestCase()
{
    const QString audio = qEnvironmentVariable("BRISKLORE_TEST_AUDIO");
    QVERIFY2(audio == u"none"_s || audio == u"silent"_s, "BRISKLORE_TEST_AUDIO names the audio device: none or silent");
    m_device = audio == u"silent"_s;
    // The premise: the process has the device it was given.
    QCOMPARE(!QMediaDevices::audioOutputs().isEmpty(), m_device);
}

void tst_SoundPlayback::sixSoundsPlayOrStaySilent()
{
    ClientFixture f;
    QVERIFY(f.loaded);
    auto *sounds = f.control<GameSounds>(u"GameSounds"_s);
    QVERIFY(sounds);
    // The files beside the program, as the build copies them.
    sounds->setSoundsFolder(QStringLiteral(BRISKLORE_SOUNDS_BUILD_DIR));
    f.action(u"mSounds"_s)->setChecked(true);
    QVERIFY(f.logIn());

    QSoundEffect *before = nullptr;
    for (int code = 1; code <= 6; ++code) {
        const auto sound = Rules::GameSound(code);
        QVERIFY(f.deliver(u"[sou]"_s, QString::number(code)));
        // Handled at once: the event loop goes on while the sound loads and plays.
        bool turned = false;
        QTimer::singleShot(0, [&turned] { turned = true; });
        QTRY_VERIFY(turned);
        QSoundEffect *effect = sounds->effect(sound);
        QVERIFY2(effect, "the sound player module gave no effect");
        QCOMPARE(effect->source().toLocalFile(),
                 QString(QStringLiteral(BRISKLORE_SOUNDS_BUILD_DIR "/") + Rules::soundFile(sound)));
        QTRY_COMPARE_WITH_TIMEOUT(effect->status(), QSoundEffect::Ready, 30000);
        if (m_device) {
            QTRY_VERIFY_WITH_TIMEOUT(effect->isPlaying(), 30000);
            // A sound that starts stops the one still playing.
            if (before)
                QVERIFY(!before->isPlaying());
        } else {
            QVERIFY(!effect->isPlaying());
        }
        before = effect;
    }
    // The client ends with a sound still playing where one plays.
    f.window.close();
}

BRISKLORE_TEST_MAIN(tst_SoundPlayback)
#include "tst_soundplayback.moc"
