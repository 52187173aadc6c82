/*
 * Holds the state of the notebook page: a copy of the notebooks and the current notebook id read
 * from the NotizbuchKontext, the selected notes, the distribute and take-back modes, and the
 * progress of a distribution run. Note changes go through the context's callbacks. Notebook
 * changes are made on the copy and handed over by _speichernNotizbuecher. Either way the state
 * then re-reads the context with _neuLaden and emits geaendert. The coroutines hold a QPointer to
 * this object, return after any co_await that it did not outlive, and keep copies or ids instead
 * of pointers into the list, since a re-read replaces it.
 */
#include "core/state/notizbuch_page_state.h"

#include "core/exchange/notizbuch_datei.h"
#include "core/models/standard_daten.h"
#include "core/platform/notifier.h"
#include "core/state/notizbuch_prompts.h"
#include "core/text/extrahiere_zahl_aus_text.h"
#include "core/text/ui_texte.h"
#include "core/text/ui_uebersetzer.h"

#include <QPointer>

#include <algorithm>

namespace korbly {

NotizbuchPageState::NotizbuchPageState(NotizbuchKontext kontext, Notifier& notifier, NotizbuchPrompts* prompts,
                                       QObject* parent)
    : QObject(parent)
    , _kontext(std::move(kontext))
    , _notifier(notifier)
    , _prompts(prompts)
{
    // The first read happens before the undo hook is registered; the hook re-reads and emits
    // geaendert, so the view follows undo and redo done outside the page.
    _neuLaden();
    if (_kontext.beiWiederherstellung)
        _kontext.beiWiederherstellung(this, [this] {
            _neuLaden();
            Q_EMIT geaendert();
        });
    // The first store and the first category are preselected for distribution. With no store, a
    // run later refuses to start; with no category, articles go without one unless a product match
    // gives one.
    if (!_kontext.supermaerkte.isEmpty())
        _ausgewaehlterSupermarktId = _kontext.supermaerkte.first().id;
    if (!_kontext.kategorien.isEmpty())
        _ausgewaehlteKategorie = _kontext.kategorien.first().name;
}

void NotizbuchPageState::_neuLaden()
{
    // A missing callback reads as no notebooks and no current id.
    _notizbuecher = _kontext.notizbuecher ? _kontext.notizbuecher() : QList<Notizbuch>{};
    _aktuellesNotizbuchId = _kontext.aktuellesNotizbuchId ? _kontext.aktuellesNotizbuchId() : std::nullopt;
    // The page always shows at least one notebook. A default one is made locally when the context
    // has none and reaches the main page only through a later _speichernNotizbuecher.
    if (_notizbuecher.isEmpty())
        _notizbuecher.append(erzeugeStandardNotizbuch());
    const bool bekannt = _aktuellesNotizbuchId
                         && std::any_of(_notizbuecher.cbegin(), _notizbuecher.cend(),
                                        [&](const Notizbuch& b) { return b.id == *_aktuellesNotizbuchId; });
    // An unknown or absent current id falls back to the first notebook, so _aktuellesNotizbuch
    // finds a notebook after every read.
    if (!bekannt)
        _aktuellesNotizbuchId = _notizbuecher.first().id;
    // Selected notes that are gone leave the selection.
    QSet<QString> vorhanden;
    for (const Notiz& n : _notizen())
        vorhanden.insert(n.id);
    // Without this, notes deleted by undo or by the main page would stay selected and be counted
    // in ausgewaehltText.
    _ausgewaehlteNotizen.intersect(vorhanden);
}

QString NotizbuchPageState::t(const QString& key) const
{
    return UiTexte::translate(key, _kontext.sprache);
}

void NotizbuchPageState::nachricht(const QString& text)
{
    _notifier.zeigeNachricht(text);
}

// ---- Derived values ----

const Notizbuch* NotizbuchPageState::_aktuellesNotizbuch() const
{
    // The returned pointer points into _notizbuecher and is valid only until the next _neuLaden or
    // change to that list.
    if (!_aktuellesNotizbuchId)
        return nullptr;
    for (const Notizbuch& b : _notizbuecher)
        if (b.id == *_aktuellesNotizbuchId)
            return &b;
    return nullptr;
}

Notizbuch* NotizbuchPageState::notizbuch(const QString& id)
{
    for (Notizbuch& b : _notizbuecher)
        if (b.id == id)
            return &b;
    return nullptr;
}

Notiz* NotizbuchPageState::notizImAktuellen(const QString& id)
{
    // Notes are looked up only in the current notebook, so ids from another notebook are ignored
    // by edit, delete and selection.
    Notizbuch* b = _aktuellesNotizbuchId ? notizbuch(*_aktuellesNotizbuchId) : nullptr;
    if (!b)
        return nullptr;
    for (Notiz& n : b->notizen)
        if (n.id == id)
            return &n;
    return nullptr;
}

QList<Notiz> NotizbuchPageState::_notizen() const
{
    const Notizbuch* b = _aktuellesNotizbuch();
    // Returns a copy, so callers can iterate it while callbacks and _neuLaden replace the
    // notebooks.
    return b ? b->notizen : QList<Notiz>{};
}

bool NotizbuchPageState::hatVerteilteNotizen() const
{
    const Notizbuch* b = _aktuellesNotizbuch();
    return b && std::any_of(b->notizen.cbegin(), b->notizen.cend(), [](const Notiz& n) { return n.istVerteilt; });
}

bool NotizbuchPageState::istAuswaehlbar(const Notiz& notiz) const
{
    // Distribute mode offers only notes not yet distributed, and take-back mode only distributed
    // ones; outside both modes nothing is selectable.
    return (_verteilenModus && !notiz.istVerteilt) || (_zuruecknehmenModus && notiz.istVerteilt);
}

QString NotizbuchPageState::titel() const
{
    const Notizbuch* b = _aktuellesNotizbuch();
    return b ? t(QStringLiteral("notizbuch")) + QStringLiteral(": ") + b->name : t(QStringLiteral("notizbuch"));
}

QString NotizbuchPageState::fortschrittText() const
{
    return QStringLiteral("Verarbeite %1 von %2...").arg(_verarbeitet).arg(_gesamt);
}

QString NotizbuchPageState::ausgewaehltText() const
{
    return t(QStringLiteral("notizen_ausgewaehlt")).replace(QStringLiteral("{count}"),
                                                           QString::number(_ausgewaehlteNotizen.size()));
}

QString NotizbuchPageState::_formatDate(const QDateTime& zeit, const QDateTime& jetzt) const
{
    // Days are counted as whole 24-hour spans, not calendar days: a note from 23:00 seen at 08:00
    // the next morning is 9 hours old and shows its time, while one 30 hours old shows gestern.
    const qint64 sekunden = zeit.secsTo(jetzt);
    const qint64 tage = sekunden / 86400;
    if (sekunden >= 0) {
        if (tage == 0)
            return zeit.toString(QStringLiteral("HH:mm"));
        if (tage == 1)
            return t(QStringLiteral("gestern"));
        if (tage < 7)
            return t(QStringLiteral("vor_tagen")).replace(QStringLiteral("{days}"), QString::number(tage));
    }
    // Older notes, and notes from the future (a clock that was changed, an imported file), show their date.
    const QDate d = zeit.date();
    return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
}

// ---- Notes ----

bool NotizbuchPageState::_notizHinzufuegen(const QString& eingabe)
{
    const QString text = eingabe.trimmed();
    // Blank input or a missing callback adds nothing. Otherwise the note gets a fresh id and the
    // current time and starts undistributed.
    if (text.isEmpty() || !_kontext.onNotizHinzufuegen)
        return false;
    Notiz n;
    n.id = neueUuid();
    n.text = text;
    n.erstelltAm = QDateTime::currentDateTime();
    n.istVerteilt = false;
    const bool ok = _kontext.onNotizHinzufuegen(n);
    // The state re-reads even when the callback refused, so the view matches the main page either
    // way.
    _neuLaden();
    Q_EMIT geaendert();
    return ok;
}

bool NotizbuchPageState::_notizHinzufuegenVonSpracheingabe(const QString& text)
{
    return _notizHinzufuegen(text);
}

bool NotizbuchPageState::_befehl(const QString& befehl, const QString& eingabe)
{
    // An add command with blank text does nothing and returns false.
    if (befehl == QLatin1String("hinzufuegen"))
        return !eingabe.trimmed().isEmpty() && _notizHinzufuegenVonSpracheingabe(eingabe);
    // The back command deletes the first note in the current notebook's order; this branch and
    // every unknown command return false.
    if (befehl == QLatin1String("zurueck")) {
        const QList<Notiz> notizen = _notizen();
        if (!notizen.isEmpty() && _kontext.onNotizLoeschen) {
            _kontext.onNotizLoeschen(notizen.first());
            _neuLaden();
            Q_EMIT geaendert();
        }
    }
    return false;
}

bool NotizbuchPageState::_notizBearbeiten(const QString& id, const QString& text)
{
    const QString neu = text.trimmed();
    const Notiz* alt = notizImAktuellen(id);
    if (neu.isEmpty() || !alt || !_kontext.onNotizBearbeiten)
        return false;
    // The edited note is a copy of the old one, so its id, creation time and distributed flag
    // stay; empty text has already been refused above rather than saved.
    Notiz n = *alt;
    n.text = neu;
    const bool ok = _kontext.onNotizBearbeiten(n);
    _neuLaden();
    Q_EMIT geaendert();
    return ok;
}

bool NotizbuchPageState::_notizLoeschen(const QString& id)
{
    const Notiz* n = notizImAktuellen(id);
    if (!n || !_kontext.onNotizLoeschen)
        return false;
    const bool ok = _kontext.onNotizLoeschen(*n);
    // The id leaves the selection even when the callback refused.
    _ausgewaehlteNotizen.remove(id);
    _neuLaden();
    Q_EMIT geaendert();
    return ok;
}

// ---- Modes ----

void NotizbuchPageState::_verteilenModusEin()
{
    // The two modes exclude each other and cannot change while a distribution runs; entering one
    // starts with an empty selection.
    if (_verteilenModus || _zuruecknehmenModus || _verarbeitung)
        return;
    _verteilenModus = true;
    _ausgewaehlteNotizen.clear();
    Q_EMIT geaendert();
}

void NotizbuchPageState::_zuruecknehmenModusEin()
{
    // Take-back mode is offered only when the current notebook has a distributed note.
    if (_verteilenModus || _zuruecknehmenModus || _verarbeitung || !hatVerteilteNotizen())
        return;
    _zuruecknehmenModus = true;
    _ausgewaehlteNotizen.clear();
    Q_EMIT geaendert();
}

void NotizbuchPageState::_modusBeenden()
{
    // Leaving is refused during a run; the run ends distribute mode itself when it finishes.
    if (_verarbeitung)
        return;
    _verteilenModus = false;
    _zuruecknehmenModus = false;
    _ausgewaehlteNotizen.clear();
    Q_EMIT geaendert();
}

void NotizbuchPageState::_auswahlUmschalten(const QString& id)
{
    const Notiz* n = notizImAktuellen(id);
    if (!n || !istAuswaehlbar(*n) || _verarbeitung)
        return;
    // QSet::remove reports whether the id was there, so one call both deselects a selected note
    // and tells when an unselected one must be inserted.
    if (!_ausgewaehlteNotizen.remove(id))
        _ausgewaehlteNotizen.insert(id);
    Q_EMIT geaendert();
}

void NotizbuchPageState::_alleVerteiltenAuswaehlen()
{
    // Select-all applies only in take-back mode, where only distributed notes are selectable.
    if (!_zuruecknehmenModus)
        return;
    _ausgewaehlteNotizen.clear();
    for (const Notiz& n : _notizen())
        if (n.istVerteilt)
            _ausgewaehlteNotizen.insert(n.id);
    Q_EMIT geaendert();
}

void NotizbuchPageState::_notizenZuruecknehmen()
{
    if (_ausgewaehlteNotizen.isEmpty()) {
        nachricht(t(QStringLiteral("keine_notizen_ausgewaehlt")));
        return;
    }
    int anzahl = 0;
    // Each note is a copy, so clearing its flag changes only what is passed to the callback.
    for (Notiz n : _notizen()) {
        if (!_ausgewaehlteNotizen.contains(n.id) || !n.istVerteilt)
            continue;
        n.istVerteilt = false;
        // Only notes the main page accepted are counted in the message; without the callback
        // nothing is taken back.
        if (_kontext.onNotizBearbeiten && _kontext.onNotizBearbeiten(n))
            ++anzahl;
    }
    _ausgewaehlteNotizen.clear();
    // The mode ends even when no note could be changed.
    _zuruecknehmenModus = false;
    _neuLaden();
    Q_EMIT geaendert();
    nachricht(t(QStringLiteral("notizen_zurueckgenommen")).replace(QStringLiteral("{count}"), QString::number(anzahl)));
    if (_kontext.onAktualisieren)
        _kontext.onAktualisieren();
}

// ---- Distribution ----

void NotizbuchPageState::_setzeSupermarkt(const QString& id)
{
    _ausgewaehlterSupermarktId = id;
    Q_EMIT geaendert();
}

void NotizbuchPageState::_setzeKategorie(const QString& name)
{
    _ausgewaehlteKategorie = name;
    Q_EMIT geaendert();
}

void NotizbuchPageState::_verteilenAbbrechen()
{
    // This only sets a flag. The run checks it after each line's article was handled, so the line
    // in progress is completed before stopping.
    if (_verarbeitung)
        _abbrechenAngefordert = true;
}

std::optional<StandardProduktInfo> NotizbuchPageState::_sucheStandardProduktInKategorien(
    const QString& name, const QList<Kategorie>& kategorien)
{
    return sucheStandardProdukt(name, kategorien, /*mitEingebautenNamen=*/false);
}

QCoro::Task<> NotizbuchPageState::_notizenVerteilen()
{
    // A second start while a run is active returns at once; the checks below also return before
    // any state changes.
    if (_verarbeitung)
        co_return;
    if (_ausgewaehlteNotizen.isEmpty()) {
        nachricht(t(QStringLiteral("keine_notizen_ausgewaehlt")));
        co_return;
    }
    if (!_ausgewaehlterSupermarktId) {
        nachricht(t(QStringLiteral("supermarkt_auswaehlen")));
        co_return;
    }
    // Checked after every co_await: if the page state was destroyed meanwhile, the run returns
    // without touching members.
    QPointer<NotizbuchPageState> self(this);

    struct Arbeit
    {
        Notiz notiz;
        QStringList zeilen;
    };
    QList<Arbeit> arbeit;
    int zeilenGesamt = 0;
    // The work is fixed before the first await: the selected undistributed notes of the current
    // notebook, split into trimmed non-empty lines. Later changes to notes or the selection do not
    // alter the run.
    for (const Notiz& n : _notizen()) {
        if (!_ausgewaehlteNotizen.contains(n.id) || n.istVerteilt)
            continue;
        Arbeit a{n, {}};
        for (const QString& zeile : n.text.split(u'\n'))
            if (!zeile.trimmed().isEmpty())
                a.zeilen << zeile.trimmed();
        // The progress total counts lines, not notes. A note of only blank lines adds 0 and,
        // having no line that could count, is never marked.
        zeilenGesamt += static_cast<int>(a.zeilen.size());
        arbeit << a;
    }

    _gesamt = zeilenGesamt;
    _verarbeitet = 0;
    _verarbeitung = true;
    _abbrechenAngefordert = false;
    Q_EMIT geaendert();

    // Language, translation mode, store and categories are copied, so choosing another store or
    // category while the run waits does not move later lines.
    const QString q = _kontext.sprache;
    const bool fremd = q != QLatin1String("de");
    const QString modus = _kontext.uebersetzungsModus;
    const QString supermarktId = *_ausgewaehlterSupermarktId;
    const QList<Kategorie> kategorien = _kontext.kategorien;
    // Without a chosen category the first category is used; with no categories at all, articles go
    // without one unless a product match gives one.
    std::optional<QString> standardKategorie = _ausgewaehlteKategorie;
    if (!standardKategorie && !kategorien.isEmpty())
        standardKategorie = kategorien.first().name;

    int verteilteNotizen = 0;
    int artikelAnzahl = 0;
    bool ende = false;
    for (const Arbeit& a : std::as_const(arbeit)) {
        bool notizZaehlt = false;
        qsizetype erledigteZeilen = 0;
        for (const QString& zeile : a.zeilen) {
            ExtrahierteZahl e = extrahiereZahlAusText(zeile);
            // The German wording d of the name. The line keeps its own name (the main page stores it
            // as the name in the data language and finds products by it); count, unit and amount are
            // taken from d only where d names them, so a translation never loses the line's count.
            std::optional<QString> d;
            const auto liesDeutsch = [&e](const QString& deutsch) {
                const ExtrahierteZahl r = extrahiereZahlAusText(deutsch);
                // Example: the line gave a count of 3, and the German wording names no count, unit
                // or amount (count 1 and nothing else), so the 3 stays; if the German wording
                // reads a count with a unit, both replace the line's values.
                if (r.anzahl != 1 || r.einheit || r.menge) {
                    e.anzahl = r.anzahl;
                    e.einheit = r.einheit;
                    e.menge = r.menge;
                }
            };
            // German input needs no translation: d stays empty, and matching uses the line's own
            // name.
            if (fremd) {
                if (modus == QLatin1String("online")) {
                    if (_kontext.onUebersetzen) {
                        // Only the name read from the line is sent for translation, without its
                        // count.
                        const std::optional<QString> r = co_await _kontext.onUebersetzen(e.name);
                        if (!self)
                            co_return;
                        if (r) {
                            d = r->trimmed();
                            if (!d->isEmpty())
                                liesDeutsch(*d);
                        }
                    }
                } else if (modus == QLatin1String("kategorien")) {
                    d = _sucheUebersetzungInKategorien(e.name, q, kategorien);
                    if (d && !d->isEmpty())
                        liesDeutsch(*d);
                }
                // Every mode but offline falls back to the categories' own translations when no
                // German wording was found. In online mode this covers a missing callback, a
                // failed call and an empty result. Offline mode keeps d empty.
                if ((!d || d->isEmpty()) && modus != QLatin1String("offline")) {
                    d = _sucheUebersetzungInKategorien(e.name, q, kategorien);
                    if (d && !d->isEmpty())
                        liesDeutsch(*d);
                }
            }

            std::optional<QString> kategorie = standardKategorie;
            // The German wording is tried first, then the line's name; a product hit replaces the
            // default category with the product's.
            auto treffer = _sucheStandardProduktInKategorien(d.value_or(e.name), kategorien);
            if (!treffer)
                treffer = _sucheStandardProduktInKategorien(e.name, kategorien);
            if (treffer)
                kategorie = treffer->kategorie;

            ArtikelAusNotiz artikel;
            // The article keeps the name as written in the note; d travels only as originalText.
            artikel.name = e.name;
            artikel.supermarktId = supermarktId;
            artikel.kategorie = kategorie;
            artikel.anzahl = e.anzahl;
            artikel.einheit = e.einheit;
            artikel.menge = e.menge;
            artikel.originalText = d;
            artikel.quelleSprache = q;
            // Without the callback every line counts as cancelled, so no note gets marked.
            NotizArtikelErgebnis ergebnis = NotizArtikelErgebnis::abgebrochen;
            if (_kontext.onArtikelErstellen) {
                ergebnis = co_await _kontext.onArtikelErstellen(std::move(artikel));
                if (!self)
                    co_return;
            }
            // Progress counts every handled line, whatever its result, so it reaches _gesamt when
            // the run is not stopped.
            ++_verarbeitet;
            ++erledigteZeilen;
            Q_EMIT fortschritt();
            notizZaehlt = notizZaehlt || zaehltAlsVerteilt(ergebnis);
            if (ergebnis == NotizArtikelErgebnis::erstellt || ergebnis == NotizArtikelErgebnis::hochgezaehlt)
                ++artikelAnzahl;
            // An unreadable target list is kept as it is: nothing more is written to it.
            if (ergebnis == NotizArtikelErgebnis::zielUnlesbar || _abbrechenAngefordert) {
                ende = true;
                break;
            }
        }
        // A note is marked only when all its lines were worked on, so that a cancelled run loses no line.
        if (notizZaehlt && erledigteZeilen == a.zeilen.size() && _kontext.onNotizBearbeiten) {
            Notiz n = a.notiz;
            n.istVerteilt = true;
            // Only notes the main page accepted as marked are counted in the closing message.
            if (_kontext.onNotizBearbeiten(n))
                ++verteilteNotizen;
        }
        if (ende)
            break;
    }

    // The re-read makes the notes marked above appear distributed. The run then clears the
    // selection, leaves distribute mode and drops any cancel request, so the next run starts
    // fresh.
    _neuLaden();
    _ausgewaehlteNotizen.clear();
    _verteilenModus = false;
    _verarbeitung = false;
    _abbrechenAngefordert = false;
    Q_EMIT geaendert();
    if (_kontext.onAktualisieren)
        _kontext.onAktualisieren();
    nachricht(QStringLiteral("Es wurden %1 Notizen verteilt und %2 Artikel erstellt.")
                  .arg(verteilteNotizen)
                  .arg(artikelAnzahl));
}

// ---- Notebooks ----

void NotizbuchPageState::_speichernNotizbuecher()
{
    // The main page takes the list and id as its own. The re-read then replaces the local copy
    // with what the main page holds, so without the callback local edits are overwritten.
    if (_kontext.onNotizbuecherGeaendert)
        _kontext.onNotizbuecherGeaendert(_notizbuecher, _aktuellesNotizbuchId);
    _neuLaden();
    Q_EMIT geaendert();
}

QString NotizbuchPageState::_notizbuchNeu(const QString& name)
{
    const QString n = name.trimmed();
    // A blank name creates nothing and returns an empty id; the new notebook does not become the
    // current one.
    if (n.isEmpty())
        return {};
    Notizbuch b;
    b.id = neueUuid();
    b.name = n;
    b.erstelltAm = QDateTime::currentDateTime();
    b.geaendertAm = b.erstelltAm;
    _notizbuecher.append(b);
    _speichernNotizbuecher();
    return b.id;
}

bool NotizbuchPageState::_notizbuchUmbenennen(const QString& id, const QString& name)
{
    const QString n = name.trimmed();
    Notizbuch* b = notizbuch(id);
    // An unchanged name returns false without saving, so geaendertAm moves only on a real rename.
    if (!b || n.isEmpty() || n == b->name)
        return false;
    b->name = n;
    b->geaendertAm = QDateTime::currentDateTime();
    _speichernNotizbuecher();
    return true;
}

// The id is taken by value. A coroutine keeps its parameters across suspension, and a reference to
// the caller's string could be gone by the time the prompt answers.
QCoro::Task<bool> NotizbuchPageState::_notizbuchLoeschen(QString id)
{
    const Notizbuch* b = notizbuch(id);
    // The last remaining notebook cannot be deleted.
    if (!b || _notizbuecher.size() < 2)
        co_return false;
    // Only a notebook with notes needs confirmation; without a prompt provider such a notebook
    // cannot be deleted.
    if (!b->notizen.isEmpty()) {
        if (!_prompts)
            co_return false;
        QPointer<NotizbuchPageState> self(this);
        // b is used only before the await; afterwards the notebook is found by id again, because
        // the list may have been replaced meanwhile.
        const QString text = t(QStringLiteral("notizbuch_loeschen_confirm")).replace(QStringLiteral("{name}"), b->name);
        const bool ja = co_await _prompts->bestaetigeNotizbuchLoeschen(text);
        if (!self || !ja)
            co_return false;
    }
    // Removal is by id, so it works on the list as it stands after the prompt.
    _notizbuecher.removeIf([&](const Notizbuch& x) { return x.id == id; });
    if (_notizbuecher.isEmpty())
        _notizbuecher.append(erzeugeStandardNotizbuch());
    // Deleting the current notebook makes the first remaining one current.
    if (_aktuellesNotizbuchId == id)
        _aktuellesNotizbuchId = _notizbuecher.first().id;
    // The deletion handler is followed by a re-read of its result; without it the deletion is
    // stored like any other change.
    if (_kontext.onNotizbuchGeloescht) {
        _kontext.onNotizbuchGeloescht(_notizbuecher, _aktuellesNotizbuchId);
        _neuLaden();
        Q_EMIT geaendert();
    } else {
        _speichernNotizbuecher();
    }
    co_return true;
}

void NotizbuchPageState::_notizbuchAuswaehlen(const QString& id)
{
    if (!notizbuch(id))
        return;
    _aktuellesNotizbuchId = id;
    // Note ids belong to one notebook, so the selection is cleared when another notebook becomes
    // current; the choice itself is stored through _speichernNotizbuecher.
    _ausgewaehlteNotizen.clear();
    _speichernNotizbuecher();
}

int NotizbuchPageState::_kopiereNotizenZwischenBuechern(const QString& quelleId, const QString& zielId,
                                                        const QSet<QString>& ids)
{
    const Notizbuch* quelle = notizbuch(quelleId);
    // Copying into the same notebook, between unknown notebooks or with no ids does nothing and
    // returns 0.
    if (!quelle || quelleId == zielId || !notizbuch(zielId) || ids.isEmpty())
        return 0;
    QList<Notiz> kopien;
    for (const Notiz& n : quelle->notizen) {
        if (!ids.contains(n.id))
            continue;
        // Copies get new ids and start undistributed. They keep only the text and creation time
        // and follow the source's order.
        Notiz k;
        k.id = neueUuid();
        k.text = n.text;
        k.erstelltAm = n.erstelltAm;
        k.istVerteilt = false;
        kopien << k;
    }
    Notizbuch* ziel = notizbuch(zielId);
    ziel->notizen.append(kopien);
    ziel->geaendertAm = QDateTime::currentDateTime();
    _speichernNotizbuecher();
    nachricht(t(QStringLiteral("notizen_kopiert")).replace(QStringLiteral("{count}"), QString::number(kopien.size())));
    // Returns the number of copies, which is below ids.size() when some ids are not in the source.
    return static_cast<int>(kopien.size());
}

QCoro::Task<> NotizbuchPageState::_exportiereNotizbuch(QString id)
{
    const Notizbuch* b = notizbuch(id);
    if (!b || !_prompts)
        co_return;
    // The notebook is copied before the file dialog, since the pointer into _notizbuecher may not
    // survive a re-read during the await.
    const Notizbuch kopie = *b;
    QPointer<NotizbuchPageState> self(this);
    const std::optional<QString> pfad = co_await _prompts->waehleExportPfad(notizbuchDateiName(kopie.name));
    if (!self || !pfad)
        co_return;
    QString fehler;
    // On failure the error text from schreibeNotizbuchDatei is shown, and no success message
    // follows.
    if (!schreibeNotizbuchDatei(*pfad, kopie, &fehler)) {
        nachricht(QStringLiteral("Export fehlgeschlagen: ") + fehler);
        co_return;
    }
    nachricht(QStringLiteral("Notizbuch \"") + kopie.name + QStringLiteral("\" exportiert"));
}

QString NotizbuchPageState::konfliktText(const QString& name, qsizetype anzahlNotizen)
{
    return QStringLiteral("Ein Notizbuch mit dem Namen \"") + name + QStringLiteral("\" existiert bereits mit ")
           + QString::number(anzahlNotizen)
           + QStringLiteral(" Notizen.\n\nMöchten Sie:\n• Die Notizen hinzufügen (an bestehendes Notizbuch anfügen)\n"
                            "• Einen neuen Namen vergeben");
}

QCoro::Task<std::optional<QString>> NotizbuchPageState::_importiereNotizbuch()
{
    // Without a prompt provider no file can be chosen, so nothing is imported.
    if (!_prompts)
        co_return std::nullopt;
    QPointer<NotizbuchPageState> self(this);
    const std::optional<QString> pfad = co_await _prompts->waehleImportPfad();
    if (!self || !pfad)
        co_return std::nullopt;
    QString fehler;
    const std::optional<Notizbuch> import = leseNotizbuchDatei(*pfad, &fehler);
    if (!import) {
        nachricht(QStringLiteral("Import fehlgeschlagen: ") + fehler);
        co_return std::nullopt;
    }

    // New ids for every note; text, time and the distributed flag are kept.
    QList<Notiz> notizen;
    notizen.reserve(import->notizen.size());
    for (const Notiz& n : import->notizen) {
        Notiz neu = n;
        neu.id = neueUuid();
        notizen << neu;
    }
    // Appends a new notebook holding the imported notes, stores it, reports it and returns its id;
    // the notebook does not become the current one.
    const auto neuesBuch = [&](const QString& name) {
        Notizbuch b;
        b.id = neueUuid();
        b.name = name;
        b.notizen = notizen;
        b.erstelltAm = QDateTime::currentDateTime();
        b.geaendertAm = b.erstelltAm;
        _notizbuecher.append(b);
        _speichernNotizbuecher();
        nachricht(QStringLiteral("Notizbuch \"") + name + QStringLiteral("\" importiert"));
        return b.id;
    };

    // The default notebook (empty id) never clashes.
    const auto konflikt = std::find_if(_notizbuecher.cbegin(), _notizbuecher.cend(), [&](const Notizbuch& b) {
        return !b.id.isEmpty() && b.name == import->name;
    });
    // This first check compares names exactly; when nothing clashes, the notebook is imported
    // under the file's name.
    if (konflikt == _notizbuecher.cend())
        co_return neuesBuch(import->name);

    // The id is copied before the await because the iterator into _notizbuecher may be invalid
    // once the prompt returns; the notebook is then looked up again by id.
    const QString konfliktId = konflikt->id;
    const std::optional<NamensKonfliktWahl> wahl =
        co_await _prompts->frageNamensKonflikt(konfliktText(import->name, konflikt->notizen.size()));
    // A closed dialog counts as cancelling.
    if (!self || !wahl || *wahl == NamensKonfliktWahl::abbrechen)
        co_return std::nullopt;
    if (*wahl == NamensKonfliktWahl::hinzufuegen) {
        Notizbuch* ziel = notizbuch(konfliktId);
        // If the conflicting notebook vanished while the question was open, nothing is imported.
        if (!ziel)
            co_return std::nullopt;
        ziel->notizen.append(notizen);
        ziel->geaendertAm = QDateTime::currentDateTime();
        const QString name = ziel->name;
        _speichernNotizbuecher();
        nachricht(QString::number(notizen.size()) + QStringLiteral(" Notizen zu \"") + name
                  + QStringLiteral("\" hinzugefügt"));
        co_return konfliktId;
    }

    // A new name: asked again while another notebook has it (ignoring case).
    QString vorschlag = import->name;
    // Asks until the user gives a name that no other notebook uses, ignoring case, or cancels; a
    // blank answer also cancels. Each refused name becomes the suggestion of the next question.
    for (;;) {
        const std::optional<QString> antwort = co_await _prompts->frageNeuenNamen(vorschlag);
        if (!self || !antwort || antwort->trimmed().isEmpty())
            co_return std::nullopt;
        const QString name = antwort->trimmed();
        const bool vergeben = std::any_of(_notizbuecher.cbegin(), _notizbuecher.cend(), [&](const Notizbuch& b) {
            return b.id != konfliktId && b.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!vergeben)
            co_return neuesBuch(name);
        nachricht(QStringLiteral("Name \"") + name + QStringLiteral("\" existiert bereits"));
        vorschlag = name;
    }
}

} // namespace korbly
