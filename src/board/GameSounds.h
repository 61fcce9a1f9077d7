#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QSoundEffect;

// The game's sound effects: six wave files in the "sounds" folder beside the program, one
// QSoundEffect per file, made on first use and kept. Playing never waits; a sound that starts
// stops the one still playing. A missing or broken file stays silent, and without an audio
// output device nothing is played at all.
class GameSounds : public QObject
{
    Q_OBJECT

public:
    explicit GameSounds(QObject *parent = nullptr);

    // The folder the files are read from, ending in "/"; by default "sounds/" beside the
    // program. Changing it drops the effects loaded so far.
    QString soundsFolder() const { return m_folder; }
    void setSoundsFolder(const QString &folder);

    // The file name of a sound code 1..6, empty for any other code.
    static QString fileOfCode(int code);

    // The payload of a "[sou]" message. Only when "Sounds" is checked is it read: it must be a
    // number as a whole (ProtocolError otherwise), and codes 1 to 6 play their file.
    void PlayGameSound(const QString &payload, bool soundsChecked);

    // The file the last played code chose, whether or not it could be heard.
    QString lastRequestedFile() const { return m_lastRequested; }
    // The effect that holds a code's file, when one has been made and is not given up.
    QSoundEffect *effect(int code) const;

Q_SIGNALS:
    // A code chose its file; emitted before the file is played.
    void soundRequested(const QString &file);

private:
    struct Slot
    {
        QPointer<QSoundEffect> effect;
        bool recreated = false;
        bool givenUp = false;
    };

    void play(int code);
    void load(Slot &slot, int code);
    void effect_StatusChanged(int code, QSoundEffect *effect);

    QString m_folder;
    QString m_lastRequested;
    QHash<int, Slot> m_slots;
    QPointer<QSoundEffect> m_playing;
};
