// The main page's operations that open the add, edit and search pages.

#include "core/platform/notifier.h"
#include "core/state/korbly_page_state.h"
#include "core/state/main_page_seiten.h"
#include "core/models/artikel_liste_lesen.h"
#include "core/store/preference_store.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace korbly {

namespace {

// Shows the message only when a notifier exists.
void nichtVerfuegbar(Notifier* notifier, const QString& text)
{
    if (notifier)
        notifier->zeigeNachricht(text);
}

} // namespace

QCoro::Task<> KorblyPageState::_artikelHinzufuegenMitDialog()
{
    // Without the pages service the person gets a not-available message and no page opens.
    if (!_dienste.seiten) {
        nichtVerfuegbar(_dienste.notifier, _uebersetzeUI(QStringLiteral("noch_nicht_verfuegbar")));
        co_return;
    }
    QPointer<KorblyPageState> self(this);
    // The categories are copied before the page opens; the article list itself is not handed over.
    const QList<Kategorie> kategorien = _kategorien;
    const std::optional<ArtikelHinzufuegenResult> result = co_await _dienste.seiten->artikelHinzufuegen(kategorien, _namensVerlauf());
    // Nothing is added if the state is gone, the page was cancelled, or the page is no longer
    // shown.
    if (!self || !result || !_angezeigt)
        co_return;
    const RavivavIvez& vorlage = result->artikel;

    // A photo chosen on the page wins; otherwise the standard picture stored under the exact name
    // is used.
    std::optional<QString> foto = vorlage.fotoPath;
    if (!foto) {
        const auto bild = _standardProdukteBilder.constFind(vorlage.name);
        if (bild != _standardProdukteBilder.cend())
            foto = *bild;
    }

    // The new article gets a fresh id and starts open, whatever the returned template held.
    RavivavIvez neu;
    neu.id = neueUuid();
    neu.name = vorlage.name;
    neu.nameTranslations = vorlage.nameTranslations;
    neu.bemerkung = vorlage.bemerkung;
    neu.anzahl = vorlage.anzahl;
    neu.kategorie = vorlage.kategorie;
    neu.menge = vorlage.menge;
    neu.einheit = vorlage.einheit;
    neu.preis = vorlage.preis;
    neu.istErledigt = false;
    neu.fotoPath = foto;

    // Recording a standard product needs a category name and at least one category.
    if (result->alsStandardprodukt && neu.kategorie && !_kategorien.isEmpty()) {
        // A category name that matches none leaves index 0, so the product goes into the first
        // category.
        qsizetype index = 0;
        for (qsizetype i = 0; i < _kategorien.size(); ++i) {
            if (_kategorien[i].name == *neu.kategorie) {
                index = i;
                break;
            }
        }
        Kategorie& k = _kategorien[index];
        // A product name that already exists is not added twice, but its picture can still be
        // replaced below.
        if (k.produkte.contains(neu.name)) {
            _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("standardprodukt_bereits_vorhanden")));
        } else {
            k.produkte.append(neu.name);
            co_await _speichernKategorien();
            if (!self)
                co_return;
        }
        // Only an existing regular file is read, and its bytes are stored as base64 under the
        // product name.
        if (foto && !foto->isEmpty() && QFileInfo(*foto).isFile()) {
            QFile datei(*foto);
            if (datei.open(QIODevice::ReadOnly)) {
                _standardProdukteBilder.insert(neu.name, QString::fromLatin1(datei.readAll().toBase64()));
                co_await _speichereStandardProdukteBilder();
                if (!self)
                    co_return;
            }
        }
    }

    _artikel.append(neu);
    // Each co_await is followed by a self check, because the state may be destroyed meanwhile.
    co_await _speichernArtikel();
    if (!self)
        co_return;
    // The name is remembered after the list write, as in _artikelHinzufuegen.
    merkeNamen(neu);
    Q_EMIT neuZeichnen();
}

QCoro::Task<> KorblyPageState::_artikelBearbeiten(QString id)
{
    // An unknown id opens nothing.
    const qsizetype index = artikelIndex(id);
    if (index < 0)
        co_return;
    if (!_dienste.seiten) {
        nichtVerfuegbar(_dienste.notifier, _uebersetzeUI(QStringLiteral("noch_nicht_verfuegbar")));
        co_return;
    }
    QPointer<KorblyPageState> self(this);
    ArtikelBearbeitenKontext kontext;
    kontext.kategorien = _kategorien;
    kontext.artikel = _artikel[index];
    kontext.standardProdukteBilder = _standardProdukteBilder;
    kontext.standardProdukte = _standardProdukte;
    kontext.supermarktId = _ausgewaehlterSupermarktId;
    kontext.store = _dienste.store;
    // Every callback captures self as a QPointer. Once the state is destroyed they return empty
    // lists, false or nothing instead of touching it.
    kontext.alleArtikel = [self] { return self ? self->_artikel : QList<RavivavIvez>{}; };
    // Replaces the article with the same id or appends it, then saves and redraws. It tells the
    // page whether the write worked.
    kontext.onGespeichert = [self](const RavivavIvez& geaendert) {
        if (!self)
            return false;
        ersetzeOderHaengeAn(self->_artikel, geaendert);
        const bool gespeichert = self->schreibeArtikel();
        Q_EMIT self->neuZeichnen();
        return gespeichert;
    };
    // Removes the name only from the first category that holds it.
    kontext.onStandardproduktEntfernt = [self](const QString& name) {
        if (!self)
            return;
        for (Kategorie& k : self->_kategorien) {
            if (k.produkte.contains(name)) {
                k.produkte.removeOne(name);
                break;
            }
        }
        self->_speichernKategorien();
        Q_EMIT self->neuZeichnen();
    };
    co_await _dienste.seiten->artikelBearbeiten(std::move(kontext));
}

QList<VerlaufsName> KorblyPageState::_namensVerlauf() const
{
    // Names come from the current list first, then from every other supermarket's stored list.
    QList<VerlaufsName> namen = verlaufsNamen(_artikel);
    // Without a store, only the current list and the remembered names are used.
    if (!_dienste.store)
        return _gemerkteNamen.mitNamenDerListen(namen);
    for (const Supermarkt& s : _supermaerkte) {
        if (s.id == _ausgewaehlterSupermarktId)
            continue;
        // Read only: what cannot be read is reported (and kept aside) when that list is opened.
        _dienste.store->leseRoh(artikelSchluessel(s.id), [&](PreferenceStore::Werttyp typ, QByteArrayView bytes) {
            if (typ != PreferenceStore::Werttyp::text)
                return;
            bool fehlerhaft = false;
            namen.append(verlaufsNamen(bytes.isValidUtf8() ? leseArtikelListe(bytes, fehlerhaft)
                                                           : leseArtikelListe(QString::fromUtf8(bytes).toUtf8(), fehlerhaft)));
        });
    }
    return _gemerkteNamen.mitNamenDerListen(namen);
}

QCoro::Task<> KorblyPageState::_artikelSuchen()
{
    if (!_dienste.seiten) {
        nichtVerfuegbar(_dienste.notifier, _uebersetzeUI(QStringLiteral("noch_nicht_verfuegbar")));
        co_return;
    }
    QPointer<KorblyPageState> self(this);
    ArtikelSucheKontext kontext;
    // The search page reads categories and articles through callbacks, so each call sees the
    // current state.
    kontext.kategorien = [self] { return self ? self->_kategorien : QList<Kategorie>{}; };
    kontext.artikelListe = [self] { return self ? self->_artikel : QList<RavivavIvez>{}; };
    kontext.onArtikelGeaendert = [self](const RavivavIvez& geaendert) {
        if (!self)
            return;
        // The edited article replaces the one with its id and is saved, without a redraw here.
        ersetzeArtikel(self->_artikel, geaendert);
        self->_speichernArtikel();
    };
    kontext.onHinzufuegen = [self](const QString& name, const QString& kategorie, qint64 anzahl) {
        if (!self)
            return false;
        // The search page asks for the redraw (onAktualisieren) right after.
        return self->_artikelHinzufuegen(name, kategorie, anzahl);
    };
    kontext.onAktualisieren = [self] {
        if (self)
            Q_EMIT self->neuZeichnen();
    };
    // Removes every article with this id and drops it from the selection before saving.
    kontext.onEntfernen = [self](const QString& id) {
        if (!self)
            return;
        self->_artikel.removeIf([&](const RavivavIvez& a) { return a.id == id; });
        self->_ausgewaehlteArtikel.remove(id);
        self->_speichernArtikel();
    };
    kontext.onBearbeiten = [self](const RavivavIvez& artikel) {
        if (self)
            self->_artikelBearbeiten(artikel.id);
    };
    // The name history is built again on each call, including the other supermarkets' stored
    // lists.
    kontext.namensVerlauf = [self] { return self ? self->_namensVerlauf() : QList<VerlaufsName>{}; };
    co_await _dienste.seiten->artikelSuchen(std::move(kontext));
    // The page is redrawn once more after the search page closes.
    if (self)
        Q_EMIT neuZeichnen();
}

} // namespace korbly
