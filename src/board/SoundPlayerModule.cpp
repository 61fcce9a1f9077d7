// The sound player module: the toolkit's sound effects behind SoundOutput, loaded by GameSounds on
// first use.
#include "board/SoundOutput.h"

#include <QAudioDevice>
#include <QByteArray>
#include <QList>
#include <QMediaDevices>
#include <QObject>
#include <QPointer>
#include <QSoundEffect>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

class SoundPlayerModule : public QObject, public SoundOutput
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SoundOutput_iid)
    Q_INTERFACES(SoundOutput)

public:
    bool hasOutputDevice() const override { return !QMediaDevices::audioOutputs().isEmpty(); }

    QObject *makeEffect(QObject *parent, std::function<void(QObject *effect)> failed) override
    {
        auto *effect = new QSoundEffect(parent);
        connect(effect, &QSoundEffect::statusChanged, effect, [effect, failed = std::move(failed)] {
            if (effect->status() == QSoundEffect::Error)
                failed(effect);
        });
        m_effects.removeAll(nullptr);
        m_effects.append(effect);
        return effect;
    }

    void load(QObject *effect, const QByteArray &wave) override
    {
        // The checked bytes themselves, not the file's name: the loader reads exactly what was
        // checked, and a file changed since cannot reach it.
        static_cast<QSoundEffect *>(effect)->setSource(QUrl(QStringLiteral("data:audio/wav;base64,") + QString::fromLatin1(wave.toBase64())));
    }

    bool isLoading() const override
    {
        return std::any_of(m_effects.cbegin(), m_effects.cend(),
                           [](const QPointer<QSoundEffect> &effect) { return effect && effect->status() == QSoundEffect::Loading; });
    }

    QSoundEffect *soundEffect(QObject *effect) const override { return qobject_cast<QSoundEffect *>(effect); }
    void play(QObject *effect) override { static_cast<QSoundEffect *>(effect)->play(); }
    void stop(QObject *effect) override { static_cast<QSoundEffect *>(effect)->stop(); }
    bool isPlaying(QObject *effect) const override { return static_cast<QSoundEffect *>(effect)->isPlaying(); }

private:
    QList<QPointer<QSoundEffect>> m_effects; // every effect made, while it lives
};

} // namespace

#include "SoundPlayerModule.moc"
