#include "aufnahme/mikrofon_quelle.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QFileInfo>
#include <QMediaDevices>

namespace korbly {

namespace {

QAudioFormat aufnahmeFormat()
{
    QAudioFormat format;
    format.setSampleRate(16000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// Whether a PulseAudio server (or PipeWire's stand-in for one) can be reached: a server named in the
// environment, or the socket where clients look for it.
bool audioServerErreichbar()
{
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        return true;
    QString ordner = qEnvironmentVariable("PULSE_RUNTIME_PATH");
    if (ordner.isEmpty()) {
        const QString laufzeit = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (laufzeit.isEmpty())
            return false;
        ordner = laufzeit + QStringLiteral("/pulse");
    }
    return QFileInfo::exists(ordner + QStringLiteral("/native"));
}

} // namespace

MikrofonQuelle::MikrofonQuelle(QObject* parent)
    : QObject(parent)
{
}

MikrofonQuelle::~MikrofonQuelle()
{
    if (_quelle) {
        _quelle->disconnect(this);
        _quelle->stop();
    }
}

QAudioDevice MikrofonQuelle::gewaehltesMikrofon()
{
    const QList<QAudioDevice> eingaenge = QMediaDevices::audioInputs();
    const QString gewuenscht = qEnvironmentVariable("KORBLY_MIKROFON");
    if (!gewuenscht.isEmpty()) {
        for (const QAudioDevice& geraet : eingaenge)
            if (geraet.description() == gewuenscht)
                return geraet;
        return {};
    }
    const QAudioDevice standard = QMediaDevices::defaultAudioInput();
    if (!standard.isNull())
        return standard;
    return eingaenge.isEmpty() ? QAudioDevice() : eingaenge.first();
}

QString MikrofonQuelle::fehlerOhneMikrofon()
{
    return QString::fromLatin1(audioServerErreichbar() ? mikrofonFehltSchluessel : audioServerFehltSchluessel);
}

bool MikrofonQuelle::bereit(QString* fehlerSchluessel)
{
    if (!gewaehltesMikrofon().isNull())
        return true;
    if (fehlerSchluessel)
        *fehlerSchluessel = fehlerOhneMikrofon();
    return false;
}

QIODevice* MikrofonQuelle::starten(FehlerHandler onFehler, QString* fehlerSchluessel)
{
    stoppen();
    const auto fehlschlag = [fehlerSchluessel](const QString& schluessel) -> QIODevice* {
        if (fehlerSchluessel)
            *fehlerSchluessel = schluessel;
        return nullptr;
    };
    const QAudioDevice geraet = gewaehltesMikrofon();
    if (geraet.isNull())
        return fehlschlag(fehlerOhneMikrofon());

    _quelle = std::make_unique<QAudioSource>(geraet, aufnahmeFormat());
    QIODevice* daten = _quelle->start();
    if (!daten || _quelle->error() != QAudio::NoError) {
        _quelle.reset();
        return fehlschlag(QString::fromLatin1(aufnahmeFehlgeschlagenSchluessel));
    }
    // A recording that breaks off (the server went away, the device was unplugged) is reported once
    // the signal has been handled, so the reader may stop this source from its handler.
    QAudioSource* quelle = _quelle.get();
    connect(quelle, &QAudioSource::stateChanged, this, [this, quelle, onFehler](QAudio::State zustand) {
        if (zustand != QAudio::StoppedState || quelle->error() == QAudio::NoError)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, quelle, onFehler] {
                if (_quelle.get() != quelle)
                    return;
                stoppen();
                if (onFehler)
                    onFehler(QString::fromLatin1(aufnahmeFehlgeschlagenSchluessel));
            },
            Qt::QueuedConnection);
    });
    return daten;
}

void MikrofonQuelle::stoppen()
{
    if (!_quelle)
        return;
    QAudioSource* quelle = _quelle.release();
    quelle->disconnect(this);
    quelle->stop();
    quelle->deleteLater(); // it may be stopped from inside one of its own signals
}

} // namespace korbly
