// The main page's note operations, the articles made from notes' lines, and the notebook page's opening.
// The main view shows no notes: note operations store without redrawing it, and a distribution asks
// for one redraw when it ends (the page is drawn anew when the notebook page closes, too).

#include "core/platform/notifier.h"
#include "core/settings/einstellungen.h"
#include "core/state/korbly_page_state.h"
#include "core/state/main_page_prompts.h"
#include "core/state/main_page_seiten.h"
#include "core/store/preference_store.h"
#include "core/text/ui_uebersetzer.h"
#include "core/translate/ml_translator.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

#include <algorithm>
#include <chrono>

namespace korbly {

namespace {

// Counts stay within what the list shows and edits.
constexpr qint64 kleinsteAnzahl = 1;
constexpr qint64 groessteAnzahl = 999;

qint64 begrenzt(qint64 anzahl)
{
    // Keeps every count between 1 and 999.
    return std::clamp(anzahl, kleinsteAnzahl, groessteAnzahl);
}

// The sum of a count and an addition, saturated at the largest count.
qint64 summeBegrenzt(qint64 anzahl, qint64 dazu)
{
    // Checked before adding, so the sum cannot overflow: 995 plus 10 fails 995 < 989 and gives
    // 999.
    if (dazu >= groessteAnzahl || anzahl >= groessteAnzahl - dazu)
        return groessteAnzahl;
    return begrenzt(anzahl + dazu);
}

// Case-insensitive match of the article name against either the typed text or the stored name.
bool gleicherName(const RavivavIvez& a, const QString& t, const QString& n)
{
    const QString name = a.name.toLower();
    return name == t.toLower() || name == n.toLower();
}

// An already finished task, for callers that must return a task but have nothing to wait for.
QCoro::Task<NotizArtikelErgebnis> sofort(NotizArtikelErgebnis e)
{
    co_return e;
}

// Gives no result when no translator instance exists.
QCoro::Task<std::optional<QString>> insDeutsche(QString text, QString sprache)
{
    MlTranslator* translator = MlTranslator::instance();
    if (!translator)
        co_return std::nullopt;
    co_return co_await translator->translateToGerman(std::move(text), std::move(sprache));
}

} // namespace

// Ensures at least one notebook exists and that the current id names one. Otherwise it falls back
// to the first notebook and stores its id. The returned reference points into _notizbuecher, so
// any later change to that list invalidates it.
Notizbuch& KorblyPageState::_aktuellesNotizbuch()
{
    if (_notizbuecher.isEmpty())
        _notizbuecher.append(erzeugeStandardNotizbuch());
    if (_aktuellesNotizbuchId) {
        for (Notizbuch& b : _notizbuecher)
            if (b.id == *_aktuellesNotizbuchId)
                return b;
    }
    _aktuellesNotizbuchId = _notizbuecher.first().id;
    return _notizbuecher.first();
}

bool KorblyPageState::_notizHinzufuegen(const Notiz& notiz)
{
    Notizbuch& b = _aktuellesNotizbuch();
    // New notes go to the front of the notebook.
    b.notizen.insert(0, notiz);
    b.geaendertAm = QDateTime::currentDateTime();
    speichereNotizbuecher();
    return true; // in memory and on screen even when the store refused it (which was reported)
}

// Replaces the note with the same id. The change time moves only when the note was found, but the
// notebooks are stored in both cases.
bool KorblyPageState::_notizBearbeiten(const Notiz& notiz)
{
    Notizbuch& b = _aktuellesNotizbuch();
    bool gefunden = false;
    for (Notiz& n : b.notizen) {
        if (n.id == notiz.id) {
            n = notiz;
            gefunden = true;
            break;
        }
    }
    if (gefunden)
        b.geaendertAm = QDateTime::currentDateTime();
    speichereNotizbuecher();
    return gefunden;
}

bool KorblyPageState::_notizLoeschen(const Notiz& notiz)
{
    Notizbuch& b = _aktuellesNotizbuch();
    // The notes record the note itself; the notebooks record its change time (and, as long as
    // nothing else changed that notebook, its notes as one field).
    const VerlaufsAufnahme aufnahme = nimmAuf({VerlaufsOrt::notizen(b.id), VerlaufsOrt::notizbuecher()});
    const qsizetype entfernt = b.notizen.removeIf([&](const Notiz& n) { return n.id == notiz.id; });
    b.geaendertAm = QDateTime::currentDateTime();
    const bool gespeichert = speichereNotizbuecher();
    const QString text = _uebersetzeUI(QStringLiteral("notiz_geloescht"));
    // Undo is offered only when the step was recorded and the store accepted the change.
    if (merkeSchritt(aufnahme, text) && gespeichert)
        meldeRueckgaengigMoeglich(text);
    return entfernt > 0;
}

void KorblyPageState::_notizbuecherUebernehmen(const QList<Notizbuch>& notizbuecher, const std::optional<QString>& id)
{
    _notizbuecher = notizbuecher;
    _aktuellesNotizbuchId = id;
    _aktuellesNotizbuch(); // an id that names no notebook falls back to the first one
    speichereNotizbuecher();
}

void KorblyPageState::_notizbuchGeloescht(const QList<Notizbuch>& notizbuecher, const std::optional<QString>& id)
{
    const VerlaufsAufnahme aufnahme = nimmAuf({VerlaufsOrt::notizbuecher()});
    // Names of the notebooks missing from the new list, collected before the new list replaces the
    // old one, for the undo message.
    QStringList namen;
    for (const Notizbuch& b : std::as_const(_notizbuecher))
        if (std::none_of(notizbuecher.cbegin(), notizbuecher.cend(), [&](const Notizbuch& x) { return x.id == b.id; }))
            namen << b.name;
    _notizbuecherUebernehmen(notizbuecher, id);
    const QString text = _uebersetzeUI(QStringLiteral("notizbuch_geloescht")) + QStringLiteral(": ") + namen.join(QStringLiteral(", "));
    if (merkeSchritt(aufnahme, text))
        meldeRueckgaengigMoeglich(text);
}

std::optional<StandardProduktInfo> KorblyPageState::_sucheStandardProduktInKategorien(
    const QString& name, const QList<Kategorie>& kategorien) const
{
    return sucheStandardProdukt(name, kategorien, /*mitEingebautenNamen=*/true);
}

// Builds an article from a note line, either for the on-screen list or for another supermarket's
// stored list, and asks about duplicates. The typed text t is the original text when there is one,
// otherwise the name.
QCoro::Task<NotizArtikelErgebnis> KorblyPageState::_artikelErstellenAusNotiz(ArtikelAusNotiz artikel)
{
    QPointer<KorblyPageState> self(this);
    const QString t = artikel.originalText ? *artikel.originalText : artikel.name;

    // The standard product: its German name, its category and its names in other languages.
    auto treffer = _sucheStandardProduktInKategorien(t, _kategorien);
    if (!treffer && artikel.originalText)
        treffer = _sucheStandardProduktInKategorien(*artikel.originalText, _kategorien);
    // As a last resort the lookup uses the plain name.
    if (!treffer)
        treffer = _sucheStandardProduktInKategorien(artikel.name, _kategorien);
    if (treffer)
        artikel.kategorie = treffer->kategorie;

    QMap<QString, QString> m;
    // Translations start from the standard product's, with its German name added when no German
    // entry exists.
    if (treffer) {
        m = treffer->uebersetzungen;
        if (!m.contains(QStringLiteral("de")))
            m.insert(QStringLiteral("de"), treffer->deName);
    }
    // The note's source language gets the article name, and German gets the original text, unless
    // the product already filled those languages.
    if (artikel.originalText && !artikel.originalText->isEmpty() && artikel.quelleSprache) {
        if (!m.contains(*artikel.quelleSprache))
            m.insert(*artikel.quelleSprache, artikel.name);
        if (!m.contains(QStringLiteral("de")))
            m.insert(QStringLiteral("de"), *artikel.originalText);
    }

    // Names in the other languages from the online translator.
    if (_dienste.einstellungen->uebersetzungsModus == QLatin1String("online")) {
        // Translation starts from the standard product's German name when one matched, otherwise
        // from the original text or the name.
        const QString quelle = treffer ? treffer->deName : artikel.originalText.value_or(artikel.name);
        static const QStringList sprachen{QStringLiteral("pl"), QStringLiteral("en"), QStringLiteral("cs"),
                                          QStringLiteral("nl")};
        const bool fehlt = std::any_of(sprachen.cbegin(), sprachen.cend(), [&](const QString& s) { return !m.contains(s); });
        if (fehlt) {
            // The flag is set while translations run. After the short sleep and after each
            // translation, the state may be gone, which ends the task as abgebrochen.
            _uebersetzungLaeuft = true;
            co_await QCoro::sleepFor(std::chrono::milliseconds(100));
            if (!self)
                co_return NotizArtikelErgebnis::abgebrochen;
            for (const QString& sprache : sprachen) {
                // The translator instance is fetched again for each language, since it may be
                // missing at any point between waits.
                MlTranslator* translator = MlTranslator::instance();
                if (m.contains(sprache) || !translator)
                    continue;
                const std::optional<QString> antwort = co_await translator->translate(quelle, sprache);
                if (!self)
                    co_return NotizArtikelErgebnis::abgebrochen;
                if (!antwort)
                    continue;
                // HTML tags are stripped from answers, and answers that end up empty are dropped.
                const QString text = _cleanHtmlTags(*antwort);
                if (!text.isEmpty())
                    m.insert(sprache, text);
            }
            _uebersetzungLaeuft = false;
        }
    }

    const QString n = treffer ? treffer->deName : artikel.originalText.value_or(artikel.name);
    RavivavIvez neu;
    neu.id = neueUuid();
    neu.name = n;
    // The count from the note is clamped to 1 to 999.
    neu.anzahl = begrenzt(artikel.anzahl);
    neu.istErledigt = false;
    neu.kategorie = artikel.kategorie;
    neu.menge = artikel.menge;
    neu.einheit = artikel.einheit;
    if (!m.isEmpty())
        neu.nameTranslations = m;

    // Builds the duplicate question. The supermarket shown is the target one, or the first
    // supermarket if the id matches none.
    const auto frage = [&](const RavivavIvez& vorhanden) {
        DuplikatFrage f;
        f.text = _uebersetzeUI(QStringLiteral("artikel_existiert_info"))
                     .replace(QStringLiteral("{name}"), vorhanden.name)
                     .replace(QStringLiteral("{anzahl}"), QString::number(vorhanden.anzahl));
        const Supermarkt* markt = nullptr;
        for (const Supermarkt& s : _supermaerkte)
            if (s.id == artikel.supermarktId)
                markt = &s;
        if (!markt && !_supermaerkte.isEmpty())
            markt = &_supermaerkte.first();
        f.supermarkt = _uebersetzeUI(QStringLiteral("supermarkt")) + QStringLiteral(": ") + (markt ? markt->name : QString());
        f.kategorie = _uebersetzeUI(QStringLiteral("kategorie")) + QStringLiteral(": ")
                      + UiUebersetzer::translateProduct(artikel.kategorie.value_or(QString()));
        f.vorschlag = begrenzt(artikel.anzahl);
        return f;
    };

    // On the on-screen list a duplicate is an open article with the same name, unit and amount.
    if (artikel.supermarktId == _ausgewaehlterSupermarktId) {
        // The list on screen: the same name, unit and amount make a duplicate.
        const auto it = std::find_if(_artikel.begin(), _artikel.end(), [&](const RavivavIvez& a) {
            return !a.istErledigt && gleicherName(a, t, n) && a.einheit == artikel.einheit && a.menge == artikel.menge;
        });
        if (it == _artikel.end()) {
            _artikel.append(neu);
            co_await _speichernArtikel();
            merkeNamen(neu);
            co_return NotizArtikelErgebnis::erstellt;
        }
        // Without a shown page or prompts there is no way to ask, so the article is not added.
        if (!_angezeigt || !prompts())
            co_return NotizArtikelErgebnis::abgebrochen;
        const QString id = it->id;
        const std::optional<DuplikatAntwort> antwort = co_await prompts()->frageDuplikat(frage(*it));
        if (!self || !antwort)
            co_return NotizArtikelErgebnis::abgebrochen;
        // The index is looked up again by id, since the list may change while the question is
        // open. A vanished article counts as kept.
        const qsizetype index = artikelIndex(id);
        if (antwort->beibehalten || index < 0) {
            if (artikel.einheit && artikel.menge)
                co_await _speichernArtikel();
            co_return NotizArtikelErgebnis::beibehalten;
        }
        // Adds the answer's clamped amount to the existing count, saturating: 998 plus 5 gives
        // 999.
        _artikel[index].anzahl = summeBegrenzt(_artikel[index].anzahl, begrenzt(antwort->hinzufuegen));
        co_await _speichernArtikel();
        merkeNamen(neu);
        co_return NotizArtikelErgebnis::hochgezaehlt;
    }

    // Another supermarket's list, read from the store and written back there.
    const QString key = artikelSchluessel(artikel.supermarktId);
    QStringList unlesbar;
    // An unreadable list still yields an empty list here, but unlesbar is then non-empty and stops
    // the operation below.
    QList<RavivavIvez> liste = leseArtikelAktuell(key, unlesbar).value_or(QList<RavivavIvez>{});
    if (!unlesbar.isEmpty()) {
        // Never written over: its text is kept under the backup key, and this list is skipped.
        _dienste.notifier->zeigeNachricht(
            QStringLiteral("Die gespeicherte Liste dieses Supermarkts ist unlesbar und wurde nicht verändert (gesichert unter %1).")
                .arg(unlesbar.join(QStringLiteral(", "))),
            8000);
        co_return NotizArtikelErgebnis::zielUnlesbar;
    }
    // Other supermarkets' lists match duplicates by name alone, not by unit or amount.
    const auto it = std::find_if(liste.begin(), liste.end(),
                                 [&](const RavivavIvez& a) { return !a.istErledigt && gleicherName(a, t, n); });
    NotizArtikelErgebnis ergebnis = NotizArtikelErgebnis::erstellt;
    if (it == liste.end()) {
        liste.append(neu);
    } else {
        if (!_angezeigt || !prompts())
            co_return NotizArtikelErgebnis::abgebrochen;
        const QString id = it->id;
        const std::optional<DuplikatAntwort> antwort = co_await prompts()->frageDuplikat(frage(*it));
        if (!self || !antwort)
            co_return NotizArtikelErgebnis::abgebrochen;
        if (antwort->beibehalten)
            co_return NotizArtikelErgebnis::beibehalten;
        // Read again: the list may have changed while the question was open.
        unlesbar.clear();
        liste = leseArtikelAktuell(key, unlesbar).value_or(QList<RavivavIvez>{});
        if (!unlesbar.isEmpty())
            co_return NotizArtikelErgebnis::zielUnlesbar;
        // If the article has disappeared since the question, the new article is appended instead
        // of counted up.
        const auto wieder = std::find_if(liste.begin(), liste.end(), [&](const RavivavIvez& a) { return a.id == id; });
        if (wieder == liste.end())
            liste.append(neu);
        else
            wieder->anzahl = summeBegrenzt(wieder->anzahl, begrenzt(antwort->hinzufuegen));
        ergebnis = NotizArtikelErgebnis::hochgezaehlt;
    }
    // Through the one write routine: a list still waiting to be stored is never written over with an
    // older one, and a failure is reported (the list then waits for the next write that works).
    if (!schreibe(key, alsJsonArray(liste)))
        co_return NotizArtikelErgebnis::abgebrochen;
    // Names are remembered only after the write succeeded.
    merkeNamen(neu);
    co_return ergebnis;
}

// Builds the notebook page's callbacks, each guarded by the QPointer. Supermarkets, categories and
// settings are taken as they are when the context is built, and the language is captured by value
// for translation.
NotizbuchKontext KorblyPageState::notizbuchKontext()
{
    QPointer<KorblyPageState> self(this);
    NotizbuchKontext k;
    k.notizbuecher = [self] { return self ? self->_notizbuecher : QList<Notizbuch>{}; };
    k.aktuellesNotizbuchId = [self]() -> std::optional<QString> {
        if (!self)
            return std::nullopt;
        return self->_aktuellesNotizbuch().id;
    };
    k.onNotizHinzufuegen = [self](const Notiz& n) { return self && self->_notizHinzufuegen(n); };
    k.onNotizLoeschen = [self](const Notiz& n) { return self && self->_notizLoeschen(n); };
    k.onNotizBearbeiten = [self](const Notiz& n) { return self && self->_notizBearbeiten(n); };
    k.onNotizbuecherGeaendert = [self](const QList<Notizbuch>& liste, const std::optional<QString>& id) {
        if (self)
            self->_notizbuecherUebernehmen(liste, id);
    };
    k.onNotizbuchGeloescht = [self](const QList<Notizbuch>& liste, const std::optional<QString>& id) {
        if (self)
            self->_notizbuchGeloescht(liste, id);
    };
    // Lets the notebook page reread its data whenever this state emits
    // notizbuecherWiederhergestellt.
    k.beiWiederherstellung = [self](QObject* empfaenger, std::function<void()> neuLesen) {
        if (self)
            QObject::connect(self, &KorblyPageState::notizbuecherWiederhergestellt, empfaenger, std::move(neuLesen));
    };
    k.supermaerkte = _supermaerkte;
    k.kategorien = _kategorien;
    k.onArtikelErstellen = [self](ArtikelAusNotiz a) {
        return self ? self->_artikelErstellenAusNotiz(std::move(a)) : sofort(NotizArtikelErgebnis::abgebrochen);
    };
    const QString sprache = _dienste.einstellungen->aktuelleSprache;
    k.onUebersetzen = [sprache](QString text) { return insDeutsche(std::move(text), sprache); };
    k.onAktualisieren = [self] {
        if (self)
            Q_EMIT self->neuZeichnen();
    };
    k.sprache = sprache;
    k.spracheingabeModus = _dienste.einstellungen->spracheingabeModus;
    k.uebersetzungsModus = _dienste.einstellungen->uebersetzungsModus;
    k.autokorrektur = _dienste.einstellungen->autokorrektur;
    return k;
}

QCoro::Task<> KorblyPageState::_notizbuchOeffnen()
{
    if (!_dienste.seiten) {
        _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("noch_nicht_verfuegbar")));
        co_return;
    }
    QPointer<KorblyPageState> self(this);
    co_await _dienste.seiten->notizbuch(notizbuchKontext());
    // Redraws after the notebook page closes, but only if this state still exists and is shown.
    if (self && _angezeigt)
        Q_EMIT neuZeichnen();
}

} // namespace korbly
