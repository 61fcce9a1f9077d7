#include "board/GameSounds.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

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
    return it == m_slots.constEnd() || it->givenUp ? nullptr : it->effect.data();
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
    if (!slot.effect || QMediaDevices::audioOutputs().isEmpty())
        return;
    if (m_playing && m_playing->isPlaying())
        m_playing->stop();
    m_playing = slot.effect;
    slot.effect->play();
}

void GameSounds::load(Slot &slot, Rules::GameSound sound)
{
    auto *effect = new QSoundEffect(this);
    // Known to the slot before loading starts, so that a load failing at once is seen as its own.
    slot.effect = effect;
    connect(effect, &QSoundEffect::statusChanged, this, [this, sound, effect] { effect_StatusChanged(sound, effect); });
    effect->setSource(QUrl::fromLocalFile(fileOf(sound)));
}

void GameSounds::effect_StatusChanged(Rules::GameSound sound, QSoundEffect *effect)
{
    if (effect->status() != QSoundEffect::Error)
        return;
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
        it->effect->play();
    }
}
