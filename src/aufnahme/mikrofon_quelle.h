#pragma once

#include "core/platform/sprache/audio_quelle.h"

#include <QAudioDevice>
#include <QObject>

#include <memory>

class QAudioSource;

namespace korbly {

// The microphone, read through Qt Multimedia at 16 kHz, mono, 16-bit. The samples go from the audio
// server straight to the reader; nothing is written to disk.
//
// Which microphone: the one whose description is the environment variable KORBLY_MIKROFON (a test's
// virtual microphone), else the system's default input, else the first input the audio server lists
// (Qt 6.4 reports no default under PulseAudio).
class MikrofonQuelle final : public QObject, public AudioQuelle
{
    Q_OBJECT

public:
    explicit MikrofonQuelle(QObject* parent = nullptr);
    ~MikrofonQuelle() override;

    bool bereit(QString* fehlerSchluessel = nullptr) override;
    QIODevice* starten(FehlerHandler onFehler, QString* fehlerSchluessel = nullptr) override;
    void stoppen() override;

    // The microphone a recording would use now; a null device when there is none.
    static QAudioDevice gewaehltesMikrofon();

private:
    // Why no microphone can be used: no audio server answers, or it has no input.
    static QString fehlerOhneMikrofon();

    std::unique_ptr<QAudioSource> _quelle;
};

} // namespace korbly
