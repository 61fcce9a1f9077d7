// The six sounds through the program's own sound path (GameSounds and the sound player module
// beside the program), from the server's "[sou]" messages: where there is an audio device each
// one plays and stops the one before; where there is none nothing is loaded and all stay silent.
// Either way the messages are handled at once and the event loop goes on: a sound never holds
// the client. The run with a device has one that plays into nothing (support/run-with-audio, or
// under Wine ALSA's null device, support/run-on-wine); the other has none.

#include "board/GameSounds.h"
#include "session/Rules.h"

#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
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
    m_device = qEnvironmentVariableIsSet("BRISKLORE_TEST_AUDIO");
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

    QSignalSpy requested(sounds, &GameSounds::soundRequested);
    QSoundEffect *before = nullptr;
    for (int code = 1; code <= 6; ++code) {
        const auto sound = Rules::GameSound(code);
        QVERIFY(f.deliver(u"[sou]"_s, QString::number(code)));
        QCOMPARE(requested.size(), code);
        QCOMPARE(requested.last().at(0).toString(),
                 QString(QStringLiteral(BRISKLORE_SOUNDS_BUILD_DIR "/") + Rules::soundFile(sound)));
        // Handled at once: the event loop goes on while the sound loads and plays.
        bool turned = false;
        QTimer::singleShot(0, [&turned] { turned = true; });
        QTRY_VERIFY(turned);
        QSoundEffect *effect = sounds->effect(sound);
        if (!m_device) {
            QVERIFY2(!effect, "a sound was loaded without an audio device");
            continue;
        }
        QVERIFY2(effect, "the sound player module gave no effect");
        // It plays once loaded (a short one may be over before a look finds it playing).
        bool started = effect->isPlaying();
        QObject::connect(effect, &QSoundEffect::playingChanged, effect, [&started, effect] {
            started = started || effect->isPlaying();
        });
        QTRY_VERIFY_WITH_TIMEOUT(started, 30000);
        QVERIFY(effect->status() != QSoundEffect::Error);
        // A sound that starts stops the one still playing.
        if (before)
            QVERIFY(!before->isPlaying());
        QObject::disconnect(effect, &QSoundEffect::playingChanged, effect, nullptr);
        before = effect;
    }
    // The client ends with a sound still playing where one plays.
    f.window.close();
}

BRISKLORE_TEST_MAIN(tst_SoundPlayback)
#include "tst_soundplayback.moc"
