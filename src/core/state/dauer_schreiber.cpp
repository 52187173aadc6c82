/*
 * Drives the page state on a timer for crash tests and prints the list after each change the store
 * acknowledged. The constructor listens for the state's gespeichert signal, and schritt clears the
 * acknowledgment flag, makes one change and prints only if the flag was set during that change.
 */
#include "core/state/dauer_schreiber.h"

#include "core/models/json.h"
#include "core/state/korbly_page_state.h"

namespace korbly {

DauerSchreiber::DauerSchreiber(KorblyPageState& state, int taktMs, std::FILE* ausgabe, QObject* parent)
    : QObject(parent)
    , _state(state)
    , _ausgabe(ausgabe)
{
    // Only the save of the selected supermarket's article key counts; saves of other keys are
    // ignored.
    connect(&_state, &KorblyPageState::gespeichert, this, [this](const QString& key) {
        if (key == KorblyPageState::artikelSchluessel(_state._ausgewaehlterSupermarktId))
            _bestaetigt = true;
    });
    _timer.setInterval(taktMs);
    connect(&_timer, &QTimer::timeout, this, &DauerSchreiber::schritt);
    _timer.start();
}

void DauerSchreiber::schritt()
{
    // While the state loads, no change is made and the counter does not advance.
    if (_state._laedt)
        return;
    ++_n;
    _bestaetigt = false;
    const QList<RavivavIvez>& artikel = _state._artikel;
    // Example: step 2 with 5 articles ticks index 14 % 5 = 4; steps whose number leaves rest 0 or
    // 1 add an article, and 30 or more articles make every step delete the first one.
    if (artikel.size() >= 30) {
        _state._artikelLoeschen(artikel.first().id);
    } else if (_n % 3 == 2 && !artikel.isEmpty()) {
        _state._erledigtUmschalten(artikel[(_n * 7) % artikel.size()].id);
    } else {
        const std::optional<QString> kategorie =
            _state._kategorien.isEmpty() ? std::nullopt : std::optional<QString>(_state._kategorien.first().name);
        _state._artikelHinzufuegen(QStringLiteral("Artikel %1").arg(_n), kategorie);
    }
    // An acknowledgment arriving only after the operation returned is cleared by the next step, so
    // that change is never printed.
    if (!_bestaetigt)
        return;
    Json liste = Json::array();
    for (const RavivavIvez& a : _state._artikel)
        liste.push_back(Json::array({toStd(a.name), a.istErledigt}));
    std::fprintf(_ausgabe, "gespeichert %d %s\n", _n, liste.dump().c_str());
    std::fflush(_ausgabe);
}

} // namespace korbly
