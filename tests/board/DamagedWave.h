#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QTest>
#include <QtEndian>

// The damaged forms of a canonical wave file (a 44-byte header, then the samples) that a sounds
// folder can end up holding: an empty file, the header alone, the first half (as an interrupted
// copy leaves it), and the whole file with a header that claims 2 GB of samples.
enum class WaveDamage { Empty, HeaderOnly, CutToHalf, Claims2GB };
Q_DECLARE_METATYPE(WaveDamage)

inline QByteArray damagedWave(const QByteArray &wave, WaveDamage damage)
{
    switch (damage) {
    case WaveDamage::Empty:
        return {};
    case WaveDamage::HeaderOnly:
        return wave.left(44);
    case WaveDamage::CutToHalf:
        return wave.left(wave.size() / 2);
    case WaveDamage::Claims2GB: {
        QByteArray claim = wave;
        const quint32 samples = 0x7FFFFFF0;
        qToLittleEndian<quint32>(36 + samples, claim.data() + 4);
        qToLittleEndian<quint32>(samples, claim.data() + 40);
        return claim;
    }
    }
    return {};
}

// A column "damage" with one row for each form.
inline void addWaveDamageRows()
{
    QTest::addColumn<WaveDamage>("damage");
    QTest::newRow("empty") << WaveDamage::Empty;
    QTest::newRow("only the 44-byte header") << WaveDamage::HeaderOnly;
    QTest::newRow("cut to half") << WaveDamage::CutToHalf;
    QTest::newRow("header claims 2 GB") << WaveDamage::Claims2GB;
}
