// The main page's side of the supermarket management and the settings screen.

#include "core/platform/notifier.h"
#include "core/state/korbly_page_state.h"
#include "core/state/main_page_seiten.h"

#include <QPointer>

#include <algorithm>

namespace korbly {

// Opens the supermarket management page with copies of the supermarkets and categories. Without a
// page service it only shows a not-available message. The callbacks hold a QPointer, so once this
// state is gone `onGeaendert` does nothing, `artikelAnzahl` answers 0 and `listeAufloesen` answers
// false.
QCoro::Task<> KorblyPageState::_supermaerkteVerwalten()
{
    if (!_dienste.seiten) {
        _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("noch_nicht_verfuegbar")));
        co_return;
    }
    QPointer<KorblyPageState> self(this);
    SupermarktVerwaltungKontext kontext;
    kontext.supermaerkte = _supermaerkte;
    kontext.kategorien = _kategorien;
    kontext.onGeaendert = [self](const QList<Supermarkt>& liste) {
        if (self)
            self->_supermaerkteUebernehmen(liste);
    };
    kontext.artikelAnzahl = [self](const QString& id) -> qsizetype { return self ? self->artikelAnzahlVon(id) : 0; };
    kontext.listeAufloesen = [self](const QString& id, const std::optional<QString>& ziel) {
        return self && self->_supermarktListeAufloesen(id, ziel);
    };
    // Resumes only after the management page has closed.
    co_await _dienste.seiten->supermaerkteVerwalten(std::move(kontext));
}

QCoro::Task<> KorblyPageState::_einstellungenOeffnen()
{
    if (!_dienste.seiten) {
        _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("noch_nicht_verfuegbar")));
        co_return;
    }
    co_await _dienste.seiten->einstellungenOeffnen();
}

// Takes over the list from the management page and stores it. If the selected supermarket is no
// longer on the list, the first supermarket is selected. With an empty list the old selection
// stays and only a redraw follows.
void KorblyPageState::_supermaerkteUebernehmen(const QList<Supermarkt>& supermaerkte)
{
    _supermaerkte = supermaerkte;
    _speichernSupermaerkte();
    const bool ausgewaehltDa = std::any_of(_supermaerkte.cbegin(), _supermaerkte.cend(),
                                           [&](const Supermarkt& s) { return s.id == _ausgewaehlterSupermarktId; });
    // A selection that names no supermarket would send new articles to a list nobody sees.
    if (!ausgewaehltDa && !_supermaerkte.isEmpty())
        _supermarktWechseln(_supermaerkte.first().id); // redraws
    else
        Q_EMIT neuZeichnen();
}

// Counts the shown list from memory. Other lists are read from storage, and an absent list counts
// as 0.
qsizetype KorblyPageState::artikelAnzahlVon(const QString& supermarktId)
{
    if (supermarktId == _ausgewaehlterSupermarktId)
        return _artikel.size();
    QStringList unlesbar;
    const qsizetype anzahl = leseArtikelAktuell(artikelSchluessel(supermarktId), unlesbar).value_or(QList<RavivavIvez>()).size();
    meldeUnlesbareDaten(unlesbar);
    return anzahl;
}

// Resolves a supermarket's articles before the supermarket goes. When another target is given and
// there are articles, they are appended to the target's list and stored. Then the source's list
// and its "lestra_" copy are removed. It returns false, leaving the source untouched, when storing
// the target fails.
bool KorblyPageState::_supermarktListeAufloesen(const QString& supermarktId, const std::optional<QString>& zielId)
{
    const QString schluessel = artikelSchluessel(supermarktId);
    const bool angezeigt = supermarktId == _ausgewaehlterSupermarktId;
    QStringList unlesbar;
    const QList<RavivavIvez> artikel =
        angezeigt ? _artikel : leseArtikelAktuell(schluessel, unlesbar).value_or(QList<RavivavIvez>());
    meldeUnlesbareDaten(unlesbar);

    // A target equal to the source, or an empty list, skips the move, but the source is still
    // removed.
    if (zielId && *zielId != supermarktId && !artikel.isEmpty()) {
        const QString zielSchluessel = artikelSchluessel(*zielId);
        // A write that fails stays waiting to be written again: the waiting value as it was before
        // is put back, so that the articles are not stored twice later.
        const auto wartend = _ausstehend.constFind(zielSchluessel);
        // Keeps both whether a write was waiting for the target and its value, which is itself
        // optional, so the exact earlier state can be restored.
        const std::optional<std::optional<QByteArray>> vorherWartend =
            wartend == _ausstehend.cend() ? std::nullopt : std::optional(*wartend);
        const auto wartendZurueck = [&] {
            if (vorherWartend)
                _ausstehend.insert(zielSchluessel, *vorherWartend);
            else
                _ausstehend.remove(zielSchluessel);
        };
        if (*zielId == _ausgewaehlterSupermarktId) {
            // The earlier list is kept so that memory can be put back when storing fails.
            const QList<RavivavIvez> vorher = _artikel;
            _artikel.append(artikel);
            if (!schreibeArtikel()) { // reported already
                _artikel = vorher;
                wartendZurueck();
                return false;
            }
        } else {
            QStringList zielUnlesbar;
            QList<RavivavIvez> zielListe =
                leseArtikelAktuell(zielSchluessel, zielUnlesbar).value_or(QList<RavivavIvez>());
            meldeUnlesbareDaten(zielUnlesbar);
            zielListe.append(artikel);
            if (!schreibe(zielSchluessel, alsJsonArray(zielListe))) {
                wartendZurueck();
                return false;
            }
        }
    }

    schreibe(schluessel, std::nullopt);
    schreibe(QStringLiteral("lestra_") + supermarktId, std::nullopt);
    // When the removed list was the shown one, its articles, its selection and the selection mode
    // are cleared.
    if (angezeigt) {
        _artikel.clear();
        _ausgewaehlteArtikel.clear();
        _auswahlModus = false;
    }
    Q_EMIT neuZeichnen();
    return true;
}

} // namespace korbly
