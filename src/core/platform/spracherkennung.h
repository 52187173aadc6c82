#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace korbly {

// One result of a dictation: the recognised words so far and whether they are final (the recogniser
// will not revise them any more).
struct SpracherkennungsErgebnis
{
    QString woerter;
    bool istFinal = false;
};

// The platform's speech recogniser. One instance serves the whole process (gemeinsameSpracherkennung);
// the voice text fields share it.
//
// A dictation runs in the recogniser's default language and with its default limits (silence,
// length); language and limits are the implementation's business. All calls and all handler calls
// happen on the interface thread. No call raises; a recogniser that cannot be used answers false
// from initialisieren.
class Spracherkennung
{
public:
    using ErgebnisHandler = std::function<void(const SpracherkennungsErgebnis&)>;
    using EndeHandler = std::function<void()>;

    virtual ~Spracherkennung() = default;

    // Prepares recognition (it may ask the user for the microphone). True when dictation can be
    // used from now on. May be called again, e.g. after the user allowed the microphone.
    virtual QCoro::Task<bool> initialisieren() = 0;

    // Starts a dictation. Its results go to `onErgebnis` until listening ends. Listening ends when
    // the recogniser decides so (after a final result, at its limits, on an error), on stoppen(), or
    // when a new dictation starts; then `onEnde` runs exactly once (if given), and neither handler
    // of this dictation runs again. A start the recogniser cannot serve ends at once.
    virtual QCoro::Task<> zuhoerenStarten(ErgebnisHandler onErgebnis, EndeHandler onEnde = {}) = 0;

    // Stops the running dictation (its end is reported as above); nothing happens when none runs.
    virtual QCoro::Task<> zuhoerenStoppen() = 0;

    // What the person should be told about the last failure (no microphone found, the audio server
    // not running, the recording failed), in the interface language. Taken once: the next call
    // answers an empty text until something fails again. Empty when there is nothing to tell (also
    // when recognition is simply not offered, e.g. for a language without a model).
    virtual QString nimmFehlermeldung() { return {}; }
};

// For systems without a speech recogniser: never available, so the fields work by keyboard alone.
class KeineSpracherkennung final : public Spracherkennung
{
public:
    QCoro::Task<bool> initialisieren() override { co_return false; }

    QCoro::Task<> zuhoerenStarten(ErgebnisHandler, EndeHandler onEnde) override
    {
        if (onEnde)
            onEnde();
        co_return;
    }

    QCoro::Task<> zuhoerenStoppen() override { co_return; }
};

namespace detail {
inline KeineSpracherkennung keineSpracherkennung;
inline Spracherkennung* gemeinsameSpracherkennung = &keineSpracherkennung;
} // namespace detail

// The recogniser of this process: a KeineSpracherkennung until start-up installs another.
inline Spracherkennung& gemeinsameSpracherkennung()
{
    return *detail::gemeinsameSpracherkennung;
}

// Installs the recogniser of this process (the caller keeps it alive while fields use it); null
// goes back to KeineSpracherkennung. Call it before the first voice text field is created.
inline void setzeGemeinsameSpracherkennung(Spracherkennung* erkennung)
{
    detail::gemeinsameSpracherkennung = erkennung ? erkennung : &detail::keineSpracherkennung;
}

} // namespace korbly
