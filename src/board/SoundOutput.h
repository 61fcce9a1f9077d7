#pragma once

#include <QtPlugin>

#include <functional>

class QByteArray;
class QObject;
class QSoundEffect;

// What the sound player module (brisklore_soundplayer, beside the program) offers GameSounds: the
// toolkit's sound effects and audio devices. The program loads it, and with it the multimedia
// libraries and the sound server's client, when the first sound is to play; nothing else of the
// program links them. Effects are handled as the QObjects they are, so that the program itself
// needs none of the multimedia headers or libraries.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;

    // Whether the system has an audio output device at the moment.
    virtual bool hasOutputDevice() const = 0;
    // A new effect, a child of parent, that has no file yet. failed is called with the effect each
    // time its status turns to Error; the effect goes with its parent or when deleted.
    virtual QObject *makeEffect(QObject *parent, std::function<void(QObject *effect)> failed) = 0;
    // Starts loading a sound checked by WaveFile (a canonical wave) into an effect made by
    // makeEffect().
    virtual void load(QObject *effect, const QByteArray &wave) = 0;
    // Whether any effect made here is still loading its sound. The toolkit's effects wait for its
    // loading thread when they are deleted while it loads.
    virtual bool isLoading() const = 0;
    // The effect made by makeEffect() as the toolkit's type.
    virtual QSoundEffect *soundEffect(QObject *effect) const = 0;
    virtual void play(QObject *effect) = 0;
    virtual void stop(QObject *effect) = 0;
    virtual bool isPlaying(QObject *effect) const = 0;
};

#define SoundOutput_iid "brisklore.SoundOutput/1"
Q_DECLARE_INTERFACE(SoundOutput, SoundOutput_iid)
