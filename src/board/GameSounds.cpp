#include "board/GameSounds.h"

#include "board/SoundOutput.h"
#include "session/ProgramModules.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The sound player module, loaded on the first call; null for the whole run when it cannot be.
SoundOutput *soundOutput()
{
    static SoundOutput *const output = qobject_cast<SoundOutput *>(ProgramModules::load(QStringLiteral("brisklore_soundplayer")));
    return output;
}

} // namespace

GameSounds::GameSounds(QObject *parent)
    : QObject(parent), m_folder(QCoreApplication::applicationDirPath() + QStringLiteral("/sounds/"))
{
    setObjectName(QStringLiteral("GameSounds"));
}

void GameSounds::setSoundsFolder(const QString &folder)
{
    m_folder = folder.endsWith(u'/') ? folder : folder + u'/';
    for (Slot &slot : m_slots) {
        if (slot.effect)
            slot.effect->deleteLater();
    }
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
    QObject *effect = output->makeEffect(this, [this, sound](QObject *failed) { effect_StatusChanged(sound, failed); });
    // Known to the slot before loading starts, so that a load failing at once is seen as its own.
    slot.effect = effect;
    output->load(effect, fileOf(sound));
}

void GameSounds::effect_StatusChanged(Rules::GameSound sound, QObject *effect)
{
    const auto it = m_slots.find(sound);
    if (it == m_slots.end() || it->effect != effect)
        return;
    // An effect whose status turned to Error stays silent for good: make a new one once, and
    // when that fails as well, give the sound up.
    const bool wasPlaying = m_playing == effect;
    effect->deleteLater();
    if (it->recreated) {
        it->givenUp = true;
        it->effect.clear();
        return;
    }
    it->recreated = true;
    load(*it, sound);
    if (wasPlaying && it->effect) {
        m_playing = it->effect;
        soundOutput()->play(it->effect.data());
    }
}
