#pragma once

#include "core/platform/spracherkennung.h"

#include <coroutine>
#include <stdexcept>
#include <utility>
#include <vector>

namespace korbly::test {

// A speech recogniser that a test drives by hand: it answers initialisieren as told (at once, or
// when the test releases it), and while a dictation runs the test delivers its results and ends it.
class SkriptSpracherkennung final : public Spracherkennung
{
public:
    // The answer of initialisieren.
    bool verfuegbar = true;
    // initialisieren fails with an exception instead of answering.
    bool initialisierungWirft = false;

    // Calls so far.
    int initialisierungen = 0;
    int starts = 0;
    int stopps = 0;

    QCoro::Task<bool> initialisieren() override
    {
        ++initialisierungen;
        if (_angehalten)
            co_await Warten{this};
        if (initialisierungWirft)
            throw std::runtime_error("Mikrofon nicht erreichbar");
        co_return verfuegbar;
    }

    QCoro::Task<> zuhoerenStarten(ErgebnisHandler onErgebnis, EndeHandler onEnde) override
    {
        ++starts;
        beendeZuhoeren();
        _onErgebnis = std::move(onErgebnis);
        _onEnde = std::move(onEnde);
        _hoertZu = true;
        co_return;
    }

    QCoro::Task<> zuhoerenStoppen() override
    {
        ++stopps;
        beendeZuhoeren();
        co_return;
    }

    // What nimmFehlermeldung answers next (once).
    QString fehlermeldung;

    QString nimmFehlermeldung() override { return std::exchange(fehlermeldung, {}); }

    // Whether a dictation runs.
    bool hoertZu() const { return _hoertZu; }

    // Delivers a result to the running dictation; false when none runs.
    bool liefere(const QString& woerter, bool istFinal)
    {
        if (!_hoertZu)
            return false;
        const ErgebnisHandler handler = _onErgebnis; // the handler may start or stop a dictation
        if (handler)
            handler(SpracherkennungsErgebnis{woerter, istFinal});
        return true;
    }

    // Ends the running dictation as the recogniser would on its own (silence, limit, error).
    void beendeZuhoeren()
    {
        if (!_hoertZu)
            return;
        _hoertZu = false;
        _onErgebnis = {};
        if (EndeHandler ende = std::exchange(_onEnde, {}))
            ende();
    }

    // From now on initialisieren waits until initialisierungFreigeben.
    void initialisierungAnhalten() { _angehalten = true; }

    // Lets every waiting initialisieren answer (within this call).
    void initialisierungFreigeben()
    {
        _angehalten = false;
        for (std::coroutine_handle<> h : std::exchange(_wartende, {}))
            h.resume();
    }

private:
    struct Warten
    {
        SkriptSpracherkennung* erkennung;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { erkennung->_wartende.push_back(h); }
        void await_resume() const noexcept {}
    };

    bool _angehalten = false;
    std::vector<std::coroutine_handle<>> _wartende;
    bool _hoertZu = false;
    ErgebnisHandler _onErgebnis;
    EndeHandler _onEnde;
};

} // namespace korbly::test
