#include "board/GameSounds.h"

#include "session/Fields.h"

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

QString GameSounds::fileOfCode(int code)
{
    switch (code) {
    case 1: return QStringLiteral("gamestart.wav");
    case 2: return QStringLiteral("tick.wav");
    case 3: return QStringLiteral("attack.wav");
    case 4: return QStringLiteral("attacked.wav");
    case 5: return QStringLiteral("research.wav");
    case 6: return QStringLiteral("wingame.wav");
    default: return {};
    }
}

void GameSounds::PlayGameSound(const QString &payload, bool soundsChecked)
{
    if (!soundsChecked)
        return;
    const double code = Fields::number(payload);
    for (int c = 1; c <= 6; ++c) {
        if (code == c) {
            play(c);
            return;
        }
    }
}

QSoundEffect *GameSounds::effect(int code) const
{
    const auto it = m_slots.constFind(code);
    return it == m_slots.constEnd() || it->givenUp ? nullptr : it->effect.data();
}

void GameSounds::play(int code)
{
    const QString file = m_folder + fileOfCode(code);
    m_lastRequested = file;
    Q_EMIT soundRequested(file);

    Slot &slot = m_slots[code];
    if (slot.givenUp)
        return;
    if (!slot.effect) {
        const QFileInfo info(file);
        if (!info.isFile() || !info.isReadable())
            return; // silent; looked for again next time
        load(slot, code);
    }
    if (!slot.effect || QMediaDevices::audioOutputs().isEmpty())
        return;
    if (m_playing && m_playing->isPlaying())
        m_playing->stop();
    m_playing = slot.effect;
    slot.effect->play();
}

void GameSounds::load(Slot &slot, int code)
{
    auto *effect = new QSoundEffect(this);
    // Known to the slot before loading starts, so that a load failing at once is seen as its own.
    slot.effect = effect;
    connect(effect, &QSoundEffect::statusChanged, this, [this, code, effect] { effect_StatusChanged(code, effect); });
    effect->setSource(QUrl::fromLocalFile(m_folder + fileOfCode(code)));
}

void GameSounds::effect_StatusChanged(int code, QSoundEffect *effect)
{
    if (effect->status() != QSoundEffect::Error)
        return;
    const auto it = m_slots.find(code);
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
    load(*it, code);
    if (wasPlaying && it->effect) {
        m_playing = it->effect;
        it->effect->play();
    }
}
