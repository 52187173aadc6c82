/*
 * Keeps a working copy of the categories and runs each operation of the page on it: reordering,
 * adding, editing, deleting, merging, and CSV export and import. Every change ends in geaendert,
 * which first hands the whole list to the owner's callback and then emits neuZeichnen with the row
 * to select. Operations that ask the person are coroutines. After each co_await they check a
 * QPointer to this object and, in most, the _angezeigt flag that dispose clears, since the page
 * may be gone or the list changed while a dialog was open. Effects on stored lists, such as moved
 * articles or re-pointed names, go through the context's callbacks after the category list itself
 * has changed.
 */
#include "core/state/kategorien_verwaltung_state.h"

#include "core/exchange/kategorie_csv.h"
#include "core/models/standard_daten.h"
#include "core/platform/notifier.h"
#include "core/state/austausch_dateien.h"
#include "core/state/austausch_prompts.h"
#include "core/text/ui_texte.h"
#include "core/text/ui_uebersetzer.h"

#include <QPointer>
#include <QSet>

namespace korbly {

namespace {

// The merged category: the union of the products in selection order (each once, at its first
// occurrence), the first category's icon, and of the translations what stands position by position
// beside the merged products (a language's list ends where a product has no translation in it).
Kategorie zusammengefuehrt(const QList<Kategorie>& gewaehlt, const QString& name)
{
    Kategorie k;
    k.id = neueUuid();
    k.name = name;
    k.iconCodePoint = gewaehlt.first().iconCodePoint;
    QList<std::pair<qsizetype, qsizetype>> herkunft; // (category, position) of every merged product
    // Example: A [Milch, Brot] and B [Brot, Käse] give products [Milch, Brot, Käse] and herkunft
    // [(0,0), (0,1), (1,1)]; B's Brot is skipped because Brot is already present.
    for (qsizetype c = 0; c < gewaehlt.size(); ++c) {
        const QStringList& produkte = gewaehlt[c].produkte;
        for (qsizetype p = 0; p < produkte.size(); ++p) {
            if (!k.produkte.contains(produkte[p])) {
                k.produkte << produkte[p];
                herkunft.append({c, p});
            }
        }
    }
    // A language counts if any selected category has translations in it, even when the others lack
    // it.
    QSet<QString> sprachen;
    for (const Kategorie& c : gewaehlt)
        if (c.produkteTranslations)
            for (auto it = c.produkteTranslations->cbegin(); it != c.produkteTranslations->cend(); ++it)
                sprachen.insert(it.key());
    QMap<QString, QStringList> uebersetzungen;
    for (const QString& sprache : sprachen) {
        QStringList liste;
        for (const auto& [c, p] : herkunft) {
            const Kategorie& quelle = gewaehlt[c];
            const QStringList eintraege = quelle.produkteTranslations ? quelle.produkteTranslations->value(sprache)
                                                                      : QStringList();
            // The list stops at the first gap, so a translation list is always a prefix aligned
            // with k.produkte. In the example, if B has no "en" list, value() answers an empty
            // list and "en" keeps only Milch and Brot.
            if (p >= eintraege.size() || eintraege[p].trimmed().isEmpty())
                break;
            liste << eintraege[p];
        }
        // A language whose first merged product has no translation is left out. If every language
        // is left out, produkteTranslations stays unset.
        if (!liste.isEmpty())
            uebersetzungen.insert(sprache, liste);
    }
    if (!uebersetzungen.isEmpty())
        k.produkteTranslations = uebersetzungen;
    // The name's translations come from the selected category that carries the chosen name.
    for (const Kategorie& c : gewaehlt) {
        // The first match in selection order wins. A name that none of the selected categories
        // carries leaves nameTranslations unset.
        if (c.name == name && c.nameTranslations) {
            k.nameTranslations = c.nameTranslations;
            break;
        }
    }
    return k;
}

} // namespace

// _kategorien is declared before _kontext, so it is copied from kontext.kategorien before kontext
// is moved into _kontext. Reversing that order would copy from a moved-from list.
KategorienVerwaltungState::KategorienVerwaltungState(KategorienVerwaltungKontext kontext, KategorienVerwaltungPrompts* prompts,
                                                     Notifier& notifier, QObject* parent)
    : QObject(parent)
    , _kategorien(kontext.kategorien)
    , _kontext(std::move(kontext))
    , _prompts(prompts)
    , _notifier(notifier)
{
    // anzeigeName is static and reads this process-wide language, so it must be set before
    // anything is shown.
    UiUebersetzer::setCurrentLanguage(_kontext.aktuelleSprache);
}

QString KategorienVerwaltungState::anzeigeName(const Kategorie& kategorie)
{
    const QString& sprache = UiUebersetzer::currentLanguage();
    // For "de", or when the category has no non-blank translation of its own, the stored name goes
    // through the general product translation.
    if (sprache != QLatin1String("de") && kategorie.nameTranslations) {
        const QString eigener = kategorie.nameTranslations->value(sprache).trimmed();
        if (!eigener.isEmpty())
            return eigener;
    }
    return UiUebersetzer::translateProduct(kategorie.name);
}

void KategorienVerwaltungState::geaendert(int auswahl)
{
    if (_kontext.onKategorienGeaendert)
        _kontext.onKategorienGeaendert(_kategorien);
    Q_EMIT neuZeichnen(auswahl);
}

// Called with -1, it answers every name, which is what a new category must avoid.
QStringList KategorienVerwaltungState::namenAusser(int index) const
{
    QStringList namen;
    for (int i = 0; i < _kategorien.size(); ++i)
        if (i != index)
            namen << _kategorien[i].name;
    return namen;
}

void KategorienVerwaltungState::verschieben(int alt, int neu)
{
    const int anzahl = static_cast<int>(_kategorien.size());
    // neu may equal anzahl, meaning a drop after the last row.
    if (alt < 0 || alt >= anzahl || neu < 0 || neu > anzahl)
        return;
    // neu counts positions before the removal. Example: in 4 rows, dropping row 1 before position
    // 3 gives neu 2; after takeAt(1) the row lands between the old rows 2 and 3. Dropping a row
    // onto itself or just after itself changes nothing.
    if (alt < neu)
        --neu;
    if (neu == alt)
        return;
    const Kategorie k = _kategorien.takeAt(alt);
    _kategorien.insert(neu, k);
    geaendert(neu);
}

bool KategorienVerwaltungState::nachOben(int index)
{
    if (index <= 0 || index >= _kategorien.size())
        return false;
    verschieben(index, index - 1);
    return true;
}

bool KategorienVerwaltungState::nachUnten(int index)
{
    if (index < 0 || index + 1 >= _kategorien.size())
        return false;
    // The destination is index + 2 because verschieben subtracts one when moving down. Example: 0
    // becomes 2, then 1.
    verschieben(index, index + 2);
    return true;
}

QCoro::Task<> KategorienVerwaltungState::_kategorieHinzufuegen()
{
    if (!_prompts)
        co_return;
    QPointer<KategorienVerwaltungState> self(this);
    KategorieEditorEingabe eingabe;
    eingabe.mehrsprachig = _kontext.mehrsprachig;
    eingabe.aktuelleSprache = _kontext.aktuelleSprache;
    eingabe.vergebeneNamen = namenAusser(-1);
    const auto neu = co_await _prompts->kategorieEditor(std::move(eingabe));
    if (!self || !neu)
        co_return;
    // The new category goes last, and that row is selected.
    _kategorien.append(*neu);
    geaendert(static_cast<int>(_kategorien.size()) - 1);
}

QCoro::Task<> KategorienVerwaltungState::_kategorieBearbeiten(int index)
{
    if (!_prompts || index < 0 || index >= _kategorien.size())
        co_return;
    QPointer<KategorienVerwaltungState> self(this);
    // The category is copied, since the list may change while the editor is open.
    const Kategorie alt = _kategorien[index];
    KategorieEditorEingabe eingabe;
    eingabe.kategorie = alt;
    eingabe.mehrsprachig = _kontext.mehrsprachig;
    eingabe.aktuelleSprache = _kontext.aktuelleSprache;
    eingabe.vergebeneNamen = namenAusser(index);
    const auto neu = co_await _prompts->kategorieEditor(std::move(eingabe));
    // If no category with the old id exists any more, for example because it was deleted
    // meanwhile, the edit is dropped without a message.
    if (!self || !neu)
        co_return;
    // The list may have changed meanwhile: the category is found by its id.
    for (int i = 0; i < _kategorien.size(); ++i) {
        if (_kategorien[i].id == alt.id) {
            _kategorien[i] = *neu;
            geaendert(i);
            // This runs after geaendert, so the owner already holds the list with the new category
            // when it re-points names.
            if (_kontext.onKategorieGeaendert)
                _kontext.onKategorieGeaendert(alt, *neu);
            co_return;
        }
    }
}

QCoro::Task<> KategorienVerwaltungState::_kategorieLoeschen(int index)
{
    if (!_prompts || index < 0 || index >= _kategorien.size())
        co_return;
    QPointer<KategorienVerwaltungState> self(this);
    const Kategorie kategorie = _kategorien[index];
    const QString& sprache = _kontext.aktuelleSprache;
    // Another category of the same name keeps the articles: only the entry goes then.
    const bool nameBleibt = namenAusser(index).contains(kategorie.name);

    KategorieLoeschenFrage frage;
    frage.titel = UiTexte::translate(QStringLiteral("kategorie_loeschen_title"), sprache);
    frage.text = QStringLiteral("Möchten Sie die Kategorie \"") + anzeigeName(kategorie) + QStringLiteral("\" wirklich löschen?");
    // With 0 articles no move targets are offered. That is the case when another category keeps
    // the name or when no count callback exists.
    frage.artikelAnzahl = nameBleibt || !_kontext.artikelAnzahl ? 0 : _kontext.artikelAnzahl(kategorie.name);
    if (frage.artikelAnzahl > 0) {
        frage.text += QStringLiteral("\n\n")
                      + UiTexte::translate(QStringLiteral("kategorie_loeschen_artikel"), sprache)
                            .replace(QStringLiteral("{count}"), QString::number(frage.artikelAnzahl));
        // Since nameBleibt is false here, no other category has the deleted name; duplicate names
        // among the others are listed once.
        for (int i = 0; i < _kategorien.size(); ++i)
            if (i != index && !frage.ziele.contains(_kategorien[i].name))
                frage.ziele << _kategorien[i].name;
        const QString sonstiges = QStringLiteral("Sonstiges");
        // Sonstiges is preferred. Without it, value(0) answers the first target, or an empty
        // string when no other category exists.
        frage.vorschlag = frage.ziele.contains(sonstiges) ? sonstiges : frage.ziele.value(0);
    }
    const auto antwort = co_await _prompts->kategorieLoeschen(std::move(frage));
    if (!self || !antwort)
        co_return;
    // The removal goes by id, because the row at index may have moved during the dialog. If the
    // category is gone already, nothing else happens.
    const bool entfernt = _kategorien.removeIf([&](const Kategorie& k) { return k.id == kategorie.id; }) > 0;
    if (!entfernt)
        co_return;
    // The selection moves to the row that took its place, or to the new last row; it is -1 when
    // the list is now empty.
    geaendert(qMin(index, static_cast<int>(_kategorien.size()) - 1));
    if (!nameBleibt && _kontext.kategorieArtikelEntfernen) {
        // A missing ziel deletes the articles, and then {name} is replaced by an empty string.
        const int n = _kontext.kategorieArtikelEntfernen(kategorie.name, antwort->ziel);
        if (n > 0 && _angezeigt) {
            const QString key = antwort->ziel ? QStringLiteral("kategorie_artikel_verschoben")
                                              : QStringLiteral("kategorie_artikel_mitgeloescht");
            _notifier.zeigeNachricht(UiTexte::translate(key, sprache)
                                         .replace(QStringLiteral("{count}"), QString::number(n))
                                         .replace(QStringLiteral("{name}"), antwort->ziel.value_or(QString())));
        }
    }
}

QCoro::Task<> KategorienVerwaltungState::_kategorienZusammenfuehren()
{
    // 1. At least two categories.
    if (_kategorien.size() < 2) {
        _notifier.zeigeNachricht(QStringLiteral("Mindestens 2 Kategorien erforderlich zum Zusammenführen"));
        co_return;
    }
    if (!_prompts)
        co_return;
    QPointer<KategorienVerwaltungState> self(this);

    // 2.–3. The selection.
    const QList<Kategorie> vorher = _kategorien;
    const auto auswahl = co_await _prompts->zusammenfuehrenAuswahl(vorher);
    // The positions refer to the snapshot vorher, not to the live list, which may have changed
    // meanwhile.
    if (!self || !_angezeigt || !auswahl || auswahl->size() < 2)
        co_return;
    QList<Kategorie> gewaehlt;
    QSet<QString> gewaehlteIds;
    for (int position : *auswahl) {
        // A single out-of-range position cancels the whole merge.
        if (position < 0 || position >= vorher.size())
            co_return;
        gewaehlt << vorher[position];
        gewaehlteIds.insert(vorher[position].id);
    }

    // 4. The name; a name another category keeps is refused and asked again.
    QString vorschlag = gewaehlt.first().name;
    std::optional<ZusammenfuehrenAntwort> antwort;
    for (;;) {
        antwort = co_await _prompts->zusammenfuehrenName(vorschlag);
        if (!self || !_angezeigt || !antwort)
            co_return;
        antwort->name = antwort->name.trimmed();
        if (antwort->name.isEmpty())
            co_return;
        bool vergeben = false;
        for (const Kategorie& k : std::as_const(_kategorien))
            if (k.name == antwort->name && (!antwort->urspruenglicheLoeschen || !gewaehlteIds.contains(k.id)))
                vergeben = true;
        if (!vergeben)
            break;
        _notifier.zeigeNachricht(UiTexte::translate(QStringLiteral("kategorie_name_vergeben"), _kontext.aktuelleSprache)
                                     .replace(QStringLiteral("{name}"), antwort->name),
                                 6000);
        // The refused name is prefilled in the next round, so the person can edit it.
        vorschlag = antwort->name;
    }

    // 5. The merged category.
    const QString name = antwort->name;
    const Kategorie neu = zusammengefuehrt(gewaehlt, name);

    // 7. Only the selected categories go; the merged one comes at the end.
    if (antwort->urspruenglicheLoeschen)
        _kategorien.removeIf([&](const Kategorie& k) { return gewaehlteIds.contains(k.id); });
    _kategorien.append(neu);
    geaendert(static_cast<int>(_kategorien.size()) - 1);

    // 6. Every stored list and order follows the merged names.
    QStringList alteNamen;
    // Distinct names in selection order, so the first selected name marks the place the merged
    // name takes in supermarket orders.
    for (const Kategorie& k : std::as_const(gewaehlt))
        if (!alteNamen.contains(k.name))
            alteNamen << k.name;
    // It stays 0 when no rename callback exists, and the message then reports 0 updated articles.
    int artikel = 0;
    if (_kontext.kategorieUmbenennen) {
        KategorieUmbenennung u;
        u.alteNamen = alteNamen;
        u.neuerName = name;
        u.alteBehalten = !antwort->urspruenglicheLoeschen;
        artikel = _kontext.kategorieUmbenennen(u);
    }

    // 8. The message.
    if (_angezeigt)
        _notifier.zeigeNachricht(QStringLiteral("Kategorien zusammengeführt zu \"") + name + QStringLiteral("\" mit ")
                                 + QString::number(neu.produkte.size()) + QStringLiteral(" Produkten und ")
                                 + QString::number(artikel) + QStringLiteral(" aktualisierten Artikeln"));
}

QCoro::Task<> KategorienVerwaltungState::_exportCategories()
{
    const QString& sprache = _kontext.aktuelleSprache;
    if (!_kontext.austausch) {
        _notifier.zeigeNachricht(UiTexte::translate(QStringLiteral("noch_nicht_verfuegbar"), sprache));
        co_return;
    }
    QPointer<KategorienVerwaltungState> self(this);
    // The CSV is built from the list as it is before the dialog opens.
    const QByteArray text = schreibeKategorieCsv(_kategorien);
    // Named first: g++ 12 mishandles temporaries inside a co_await expression.
    const QString titel = QStringLiteral("Kategorien exportieren");
    const QString vorschlag = QStringLiteral("kategorien_export.csv");
    const std::optional<QString> pfad = co_await _kontext.austausch->waehleSpeicherPfad(titel, vorschlag);
    if (!self || !pfad || pfad->isEmpty())
        co_return;
    // The helper answers an error text on failure and nothing on success.
    if (const std::optional<QString> fehler = schreibeDateiGanz(*pfad, text)) {
        _notifier.zeigeNachricht(UiTexte::translate(QStringLiteral("export_fehlgeschlagen"), sprache)
                                     .replace(QStringLiteral("{fehler}"), *fehler),
                                 6000);
        co_return;
    }
    if (_angezeigt)
        _notifier.zeigeNachricht(QStringLiteral("Export gespeichert: ") + *pfad);
}

QCoro::Task<> KategorienVerwaltungState::_importCategories()
{
    const QString& sprache = _kontext.aktuelleSprache;
    const auto t = [&](const char* key) { return UiTexte::translate(QString::fromLatin1(key), sprache); };
    if (!_kontext.austausch) {
        _notifier.zeigeNachricht(t("noch_nicht_verfuegbar"));
        co_return;
    }
    QPointer<KategorienVerwaltungState> self(this);
    const QString titel = QStringLiteral("CSV importieren");
    const std::optional<QString> pfad = co_await _kontext.austausch->waehleOeffnenPfad(titel);
    if (!self || !pfad || pfad->isEmpty())
        co_return;

    // Reading: a file that cannot be read or used changes nothing and says why.
    const GeleseneDatei datei = leseDateiBegrenzt(*pfad, csv::maxDateiBytes);
    QString fehler;
    switch (datei.fehler) {
    case GeleseneDatei::Fehler::keiner:
        break;
    case GeleseneDatei::Fehler::fehlt:
        fehler = t("datei_nicht_gefunden");
        break;
    case GeleseneDatei::Fehler::zuGross:
        fehler = t("datei_zu_gross");
        break;
    case GeleseneDatei::Fehler::unlesbar:
        fehler = t("csv_leer");
        break;
    }
    KategorieCsv gelesen;
    // The file is parsed only when reading succeeded, so at most one message is shown.
    if (fehler.isEmpty()) {
        gelesen = leseKategorieCsv(datei.bytes);
        switch (gelesen.fehler) {
        case KategorieCsvFehler::keiner:
            break;
        case KategorieCsvFehler::keinUtf8:
            fehler = t("datei_nicht_utf8");
            break;
        case KategorieCsvFehler::zuGross:
            fehler = t("datei_zu_gross");
            break;
        case KategorieCsvFehler::csvLeer:
            fehler = t("csv_leer");
            break;
        case KategorieCsvFehler::ungueltig:
            fehler = t("ungueltiges_csv_kategorien");
            break;
        }
    }
    // Errors are reported even after dispose. The mode question below, though, is asked only while
    // the page is shown.
    if (!fehler.isEmpty()) {
        _notifier.zeigeNachricht(fehler);
        co_return;
    }
    if (!_angezeigt)
        co_return;

    // The mode; nothing has changed before it is answered.
    const qsizetype anzahl = gelesen.kategorien.size();
    const QString text = t("kategorien_importieren_wie").replace(QStringLiteral("{count}"), QString::number(anzahl));
    const std::optional<ListenImportModus> antwort = co_await _kontext.austausch->importModus(text);
    if (!self || !_angezeigt || !antwort)
        co_return;
    const KategorieImportModus modus =
        *antwort == ListenImportModus::ersetzen ? KategorieImportModus::ersetzen : KategorieImportModus::hinzufuegen;

    // The import applies to the live list as it is after the answer. geaendert(-1) keeps the
    // current selection.
    _kategorien = wendeKategorieImportAn(_kategorien, gelesen.kategorien, modus);
    geaendert(-1);
    // The count is the number of categories read from the file, not how many the mode actually
    // added.
    _notifier.zeigeNachricht(QString::number(anzahl) + QStringLiteral(" Kategorie(n) importiert"));
}

} // namespace korbly
