#pragma once

#include <QString>

#include <functional>

class QIODevice;

namespace korbly {

// The interface text keys of the ways a recording can fail.
inline constexpr const char* mikrofonFehltSchluessel = "mikrofon_fehlt";
inline constexpr const char* audioServerFehltSchluessel = "audio_server_fehlt";
inline constexpr const char* aufnahmeFehlgeschlagenSchluessel = "aufnahme_fehlgeschlagen";

// Where a dictation's sound comes from: 16 kHz, mono, signed 16-bit little-endian samples. The
// program's is the microphone (the capture library); tests give a buffer or a file. Nothing read
// from it is stored anywhere.
class AudioQuelle
{
public:
    using FehlerHandler = std::function<void(const QString& fehlerSchluessel)>;

    virtual ~AudioQuelle() = default;

    // Whether a recording could start now. When not, `fehlerSchluessel` (if given) gets the interface
    // text key that says why (mikrofonFehltSchluessel, audioServerFehltSchluessel).
    virtual bool bereit(QString* fehlerSchluessel = nullptr) = 0;

    // Starts a recording. The answered device delivers the samples as they come (readyRead); a device
    // that is not sequential and at its end has no more. It belongs to the source and stays valid
    // until stoppen(). Null when the recording cannot start (`fehlerSchluessel` says why).
    // `onFehler` is called when the recording fails later; the source has stopped by then.
    virtual QIODevice* starten(FehlerHandler onFehler, QString* fehlerSchluessel = nullptr) = 0;

    // Ends the recording; nothing happens when none runs.
    virtual void stoppen() = 0;

    // Whether the recording is a finished one (a buffer or a file): when its device has no more
    // data, the dictation ends. A microphone's never ends on its own.
    virtual bool endlich() const { return false; }
};

} // namespace korbly
