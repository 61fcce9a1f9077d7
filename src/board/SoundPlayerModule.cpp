// The sound player module: the toolkit's sound effects behind SoundOutput, loaded by GameSounds on
// first use.
#include "board/SoundOutput.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QObject>
#include <QSoundEffect>
#include <QString>
#include <QUrl>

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
        return effect;
    }

    void load(QObject *effect, const QString &file) override
    {
        static_cast<QSoundEffect *>(effect)->setSource(QUrl::fromLocalFile(file));
    }

    QSoundEffect *soundEffect(QObject *effect) const override { return qobject_cast<QSoundEffect *>(effect); }
    void play(QObject *effect) override { static_cast<QSoundEffect *>(effect)->play(); }
    void stop(QObject *effect) override { static_cast<QSoundEffect *>(effect)->stop(); }
    bool isPlaying(QObject *effect) const override { return static_cast<QSoundEffect *>(effect)->isPlaying(); }
};

} // namespace

#include "SoundPlayerModule.moc"
