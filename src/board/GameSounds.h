#pragma once

#include "session/Rules.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QSoundEffect;

// The game's sound effects: six wave files in the "sounds" folder beside the program, one
// QSoundEffect per file, made on first use and kept. Playing never waits; a sound that starts
// stops the one still playing. A missing file stays silent and is looked for again next time; a
// damaged one (WaveFile) stays silent until it changes. Without an audio output device nothing
// is read, loaded or played. The effects come from the sound player module (SoundOutput), loaded
// with the first sound whose file is there; without the module the game is silent.
class GameSounds : public QObject
{
    Q_OBJECT

public:
    explicit GameSounds(QObject *parent = nullptr);
    ~GameSounds() override;

    // The folder the files are read from, ending in "/"; by default "sounds/" beside the
    // program. Changing it drops the effects loaded so far.
    QString soundsFolder() const { return m_folder; }
    void setSoundsFolder(const QString &folder);

    // Plays the sound's file; whether "Sounds" is checked is the caller's test.
    void PlayGameSound(Rules::GameSound sound);

    // The file the last played sound chose, whether or not it could be heard.
    QString lastRequestedFile() const { return m_lastRequested; }
    // The effect that holds a sound's file, when one has been made and is not given up.
    QSoundEffect *effect(Rules::GameSound sound) const;

Q_SIGNALS:
    // A code chose its file; emitted before the file is played.
    void soundRequested(const QString &file);

private:
    struct Slot
    {
        QPointer<QObject> effect; // a QSoundEffect of the module
        bool recreated = false;
        bool givenUp = false;
        // The file as last found damaged: its size and time, so that it is read again only
        // once it has changed.
        bool damaged = false;
        qint64 damagedSize = -1;
        QDateTime damagedTime;
    };

    void load(Slot &slot, Rules::GameSound sound);
    void effect_StatusChanged(Rules::GameSound sound, QObject *effect);
    void dropEffects();
    QString fileOf(Rules::GameSound sound) const;

    QString m_folder;
    QString m_lastRequested;
    QHash<Rules::GameSound, Slot> m_slots;
    QPointer<QObject> m_playing;
};
