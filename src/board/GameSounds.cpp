#include "board/GameSounds.h"

#include "board/SoundOutput.h"
#include "board/WaveFile.h"
#include "board/ProgramModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObjectList>
#include <QtDebug>

namespace {

// The sound player module, loaded on the first call; null for the whole run when it cannot be.
SoundOutput *soundOutput()
{
    static SoundOutput *const output = qobject_cast<SoundOutput *>(ProgramModules::load(QStringLiteral("brisklore_soundplayer")));
    return output;
}

// Lets an effect go. The toolkit's effect, deleted while any sound is loading, waits for the
// loading thread to finish; so while one is loading, the effect is only stopped and set aside,
// never deleted: the end of the program never waits for the toolkit's loading. (Only checked
// sounds are loaded, so none should load for long; this holds even if one did.)
void retire(QObject *effect, bool deleteNow)
{
    SoundOutput *output = soundOutput(); // loaded: the effect came from it
    if (output->isLoading()) {
        static QObjectList *const setAside = new QObjectList; // never freed, like the process's end
        output->stop(effect);
        effect->setParent(nullptr);
        setAside->append(effect);
    } else if (deleteNow) {
        delete effect;
    } else {
        effect->deleteLater();
    }
}

} // namespace

GameSounds::GameSounds(QObject *parent)
    : QObject(parent), m_folder(QCoreApplication::applicationDirPath() + QStringLiteral("/sounds/"))
{
    setObjectName(QStringLiteral("GameSounds"));
}

GameSounds::~GameSounds()
{
    dropEffects();
}

void GameSounds::setSoundsFolder(const QString &folder)
{
    m_folder = folder.endsWith(u'/') ? folder : folder + u'/';
    dropEffects();
}

void GameSounds::dropEffects()
{
    // The effects are the only children, those of the slots and any failed one not yet deleted.
    const QObjectList effects = children();
    for (QObject *effect : effects)
        retire(effect, true);
    m_slots.clear();
    m_playing.clear();
}

QString GameSounds::fileOf(Rules::GameSound sound) const
{
    return m_folder + Rules::soundFile(sound);
}

QSoundEffect *GameSounds::effect(Rules::GameSound sound) const
{
    const auto it = m_slots.constFind(sound);
    if (it == m_slots.constEnd() || it->givenUp || !it->effect)
        return nullptr;
    // An effect was made, so the module is loaded.
    return soundOutput()->soundEffect(it->effect.data());
}

void GameSounds::PlayGameSound(Rules::GameSound sound)
{
    const QString file = fileOf(sound);
    m_lastRequested = file;
    Q_EMIT soundRequested(file);

    Slot &slot = m_slots[sound];
    if (slot.givenUp)
        return;
    if (!slot.effect) {
        const QFileInfo info(file);
        if (!info.isFile() || !info.isReadable())
            return; // silent; looked for again next time
        if (slot.damaged && info.size() == slot.damagedSize && info.lastModified() == slot.damagedTime)
            return; // the same damaged file: not read again
        SoundOutput *output = soundOutput();
        if (!output || !output->hasOutputDevice())
            return; // nothing could be heard: nothing is read or loaded
        load(slot, sound);
    }
    SoundOutput *output = soundOutput();
    if (!slot.effect || !output->hasOutputDevice())
        return;
    if (m_playing && output->isPlaying(m_playing.data()))
        output->stop(m_playing.data());
    m_playing = slot.effect;
    output->play(slot.effect.data());
}

void GameSounds::load(Slot &slot, Rules::GameSound sound)
{
    SoundOutput *output = soundOutput();
    if (!output)
        return;
    const QString file = fileOf(sound);
    const QFileInfo info(file); // as found before reading: a change while it is read is seen next time
    const WaveFile::Checked checked = WaveFile::read(file);
    if (checked.wave.isEmpty()) {
        slot.damaged = true;
        slot.damagedSize = info.size();
        slot.damagedTime = info.lastModified();
        qWarning().noquote() << "The sound" << QDir::toNativeSeparators(file) << "stays silent:" << checked.problem;
        return;
    }
    slot.damaged = false;
    QObject *effect = output->makeEffect(this, [guard = QPointer<GameSounds>(this), sound](QObject *failed) {
        if (guard) // an effect set aside outlives its sounds
            guard->effect_StatusChanged(sound, failed);
    });
    // Known to the slot before loading starts, so that a load failing at once is seen as its own.
    slot.effect = effect;
    output->load(effect, checked.wave);
}

void GameSounds::effect_StatusChanged(Rules::GameSound sound, QObject *effect)
{
    const auto it = m_slots.find(sound);
    if (it == m_slots.end() || it->effect != effect)
        return;
    // An effect whose status turned to Error stays silent for good: make a new one once, and
    // when that fails as well, give the sound up.
    const bool wasPlaying = m_playing == effect;
    it->effect.clear();
    if (it->recreated) {
        it->givenUp = true;
    } else {
        it->recreated = true;
        load(*it, sound);
        if (wasPlaying && it->effect) {
            m_playing = it->effect;
            soundOutput()->play(it->effect.data());
        }
    }
    // Not deleted in its own signal.
    retire(effect, false);
}
