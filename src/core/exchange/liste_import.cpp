/*
 * Applies a parsed list file to copies of the user's categories, supermarkets, standard products
 * and shopping lists, and prepares the options dialog for it. importFrage reads the file's
 * sections and flags into a ListenImportFrage together with initial choices. wendeListenImportAn
 * cleans the chosen options with bereinigt and applies the optional sections. It then resolves the
 * target supermarkets, creating some when needed, and appends a copy of each article with a fresh
 * id to the target's list, creating any category an article names that does not exist yet. Nothing
 * is stored here: the caller takes the returned ListenImportErgebnis.
 */
#include "core/exchange/liste_import.h"

#include "core/models/standard_daten.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace korbly {

namespace {

// The colour given to a supermarket created during the import, and to a "#SUPERMAERKTE" row that
// has only a name cell.
const QString standardFarbe = QStringLiteral("#1976D2");
// Order of preference when picking a category name: German first, then the first non-empty name in
// this order.
const QStringList sprachCodes = {QStringLiteral("de"), QStringLiteral("pl"), QStringLiteral("en"), QStringLiteral("cs"),
                                 QStringLiteral("nl")};

// The position of the first header cell equal (in lower case, untrimmed) to `name`; -1 when absent.
qsizetype spalte(const csv::Zeile& kopf, const QString& name)
{
    for (qsizetype i = 0; i < kopf.size(); ++i)
        if (kopf[i].toLower() == name)
            return i;
    return -1;
}

// The trimmed cell at a position; empty when the column is absent or the row too short.
QString zelle(const csv::Zeile& zeile, qsizetype position)
{
    return position >= 0 && position < zeile.size() ? zeile[position].trimmed() : QString();
}

// Keeps the first occurrence of each name and the original order, e.g. {"A","B","A"} gives
// {"A","B"}.
QStringList ohneDoppelte(const QStringList& namen)
{
    QStringList ergebnis;
    for (const QString& n : namen)
        if (!ergebnis.contains(n))
            ergebnis << n;
    return ergebnis;
}

// Any mode other than "einzelne" lets every name pass; in "einzelne" an empty selection lets
// nothing pass.
bool ausgewaehlt(const QString& modus, const QStringList& auswahl, const QString& name)
{
    return modus != QLatin1String("einzelne") || auswahl.contains(name);
}

// The "#KATEGORIEN" section: new categories are appended, existing names are never changed.
void wendeKategorienAn(const QList<csv::Zeile>& zeilen, const ListenImportOptionen& o, QList<Kategorie>& kategorien)
{
    // The caller passes only sections with a header and at least one row, so first() always exists
    // and row 0 is the header.
    const csv::Zeile& kopf = zeilen.first();
    const qsizetype nameDe = spalte(kopf, QStringLiteral("name_de"));
    const qsizetype namePl = spalte(kopf, QStringLiteral("name_pl"));
    // A name_de or name_pl column marks the layout with one column per language; otherwise column
    // 0 is the name and column 1 the products.
    const bool zweisprachig = nameDe >= 0 || namePl >= 0;
    // Column positions per language, -1 when absent; zelle turns -1 into an empty cell, so missing
    // languages simply read as empty.
    QHash<QString, qsizetype> namenSpalten;
    QHash<QString, qsizetype> produktSpalten;
    for (const QString& sprache : sprachCodes) {
        namenSpalten.insert(sprache, spalte(kopf, QStringLiteral("name_") + sprache));
        produktSpalten.insert(sprache, spalte(kopf, QStringLiteral("produkte_") + sprache));
    }
    const qsizetype produkteSpalte = spalte(kopf, QStringLiteral("produkte"));

    // Holds existing names and every name appended so far, so a name repeated in the file creates
    // only one category.
    QSet<QString> vorhanden;
    for (const Kategorie& k : std::as_const(kategorien))
        vorhanden.insert(k.name);

    for (qsizetype z = 1; z < zeilen.size(); ++z) {
        const csv::Zeile& zeile = zeilen[z];
        // The selection is matched against the row's first cell, whichever column the header puts
        // there.
        if (!ausgewaehlt(o.kategorieModus, o.ausgewaehlteKategorien, zelle(zeile, 0)))
            continue;
        Kategorie k;
        // A row with fewer than two cells is read in the plain layout even when the header has
        // language columns.
        if (zweisprachig && zeile.size() >= 2) {
            // The German name, else the first name given in another language (then without translations).
            QMap<QString, QString> namen;
            for (const QString& sprache : sprachCodes) {
                const QString n = zelle(zeile, namenSpalten.value(sprache));
                if (!n.isEmpty())
                    namen.insert(sprache, n);
            }
            if (namen.contains(QStringLiteral("de"))) {
                k.name = namen.value(QStringLiteral("de"));
                // Translations are stored only when some language besides German is filled; a lone
                // German name leaves nameTranslations unset.
                if (namen.size() > 1)
                    k.nameTranslations = namen;
            } else {
                // With no German name, e.g. name_pl "Owoce" and name_en "Fruit", the name becomes
                // "Owoce" because pl comes before en.
                for (const QString& sprache : sprachCodes)
                    if (k.name.isEmpty() && namen.contains(sprache))
                        k.name = namen.value(sprache);
            }
            if (k.name.isEmpty())
                continue;
            // Per-language product lists are read only when the "produkte" column yields products;
            // they are split with places kept so each entry lines up with a product.
            k.produkte = csv::teile(zelle(zeile, produkteSpalte), false);
            if (!k.produkte.isEmpty()) {
                QMap<QString, QStringList> uebersetzungen;
                for (const QString& sprache : sprachCodes) {
                    const QString liste = zelle(zeile, produktSpalten.value(sprache));
                    if (!liste.isEmpty())
                        uebersetzungen.insert(sprache, csv::teile(liste, true));
                }
                if (!uebersetzungen.isEmpty())
                    k.produkteTranslations = uebersetzungen;
            }
        } else {
            k.name = zelle(zeile, 0);
            if (k.name.isEmpty())
                continue;
            k.produkte = csv::teile(zelle(zeile, 1), false);
        }
        // A name that already exists skips the row entirely; existing categories are never merged
        // or updated.
        if (vorhanden.contains(k.name))
            continue;
        k.id = neueUuid();
        vorhanden.insert(k.name);
        kategorien.append(std::move(k));
    }
}

// The translations of a category's own products for one language: a product found by name among the
// row's German products takes the row's translation at that product's place; every other product
// keeps what it had (its own name where it had nothing).
QStringList ausgerichteteUebersetzung(const Kategorie& kategorie, const QString& sprache, const QStringList& dateiProdukte,
                                      const QStringList& dateiUebersetzung)
{
    // The category's earlier translation for this language, matched to its products by position.
    const QStringList bisher =
        kategorie.produkteTranslations ? kategorie.produkteTranslations->value(sprache) : QStringList();
    QStringList ergebnis;
    // The result has one entry per category product, in the category's order; e.g. products
    // {"Milch","Brot"}, file products {"Brot"}, file translation {"Chleb"}, earlier {"Mleko"} give
    // {"Mleko","Chleb"}.
    ergebnis.reserve(kategorie.produkte.size());
    for (qsizetype p = 0; p < kategorie.produkte.size(); ++p) {
        const QString& produkt = kategorie.produkte[p];
        const qsizetype i = dateiProdukte.indexOf(produkt);
        // An empty file translation or a blank earlier one counts as none, and the product's own
        // name is used.
        if (i >= 0 && i < dateiUebersetzung.size() && !dateiUebersetzung[i].isEmpty())
            ergebnis << dateiUebersetzung[i];
        else if (p < bisher.size() && !bisher[p].trimmed().isEmpty())
            ergebnis << bisher[p];
        else
            ergebnis << produkt;
    }
    return ergebnis;
}

// The "#STANDARDPRODUKTE" section: the table of the run takes each row's products; in the layout with
// a column per language, the category of that name keeps its own products and gets translations for
// the products the row names.
void wendeStandardProdukteAn(const QList<csv::Zeile>& zeilen, StandardProdukte& tabelle, QList<Kategorie>& kategorien)
{
    const csv::Zeile& kopf = zeilen.first();
    // The per-language layout needs a produkte_de or produkte_pl header and at least six header
    // cells; the four foreign lists are then read by position from columns 2 to 5.
    const bool jeSprache = (spalte(kopf, QStringLiteral("produkte_de")) >= 0
                            || spalte(kopf, QStringLiteral("produkte_pl")) >= 0)
                           && kopf.size() >= 6;
    const QStringList fremdsprachen = {QStringLiteral("pl"), QStringLiteral("en"), QStringLiteral("cs"), QStringLiteral("nl")};
    for (qsizetype z = 1; z < zeilen.size(); ++z) {
        const csv::Zeile& zeile = zeilen[z];
        const QString name = zelle(zeile, 0);
        if (name.isEmpty())
            continue;
        // Every named row replaces the table entry, in either layout; translations are extra work
        // done only in the per-language layout.
        tabelle.setze(name, csv::teile(zelle(zeile, 1), false));
        if (!jeSprache)
            continue;
        // Only the first category with exactly this name gets translations, and only when it has
        // products of its own.
        const auto it = std::find_if(kategorien.begin(), kategorien.end(), [&](const Kategorie& k) { return k.name == name; });
        if (it == kategorien.end() || it->produkte.isEmpty())
            continue;
        // The row's German products with their places kept, so that the translations line up.
        const QStringList dateiProdukte = csv::teile(zelle(zeile, 1), true);
        // Starts from the existing map so that languages the row leaves empty keep their
        // translations.
        QMap<QString, QStringList> uebersetzungen = it->produkteTranslations.value_or(QMap<QString, QStringList>());
        bool geaendert = false;
        for (qsizetype s = 0; s < fremdsprachen.size(); ++s) {
            const QString liste = zelle(zeile, 2 + s);
            if (liste.isEmpty())
                continue;
            const QStringList dateiUebersetzung = csv::teile(liste, true);
            // A language is replaced only when the row translates at least one of the category's
            // products; otherwise its old list stays untouched.
            const bool trifft = std::any_of(it->produkte.cbegin(), it->produkte.cend(), [&](const QString& p) {
                const qsizetype i = dateiProdukte.indexOf(p);
                return i >= 0 && i < dateiUebersetzung.size() && !dateiUebersetzung[i].isEmpty();
            });
            if (!trifft)
                continue;
            uebersetzungen.insert(fremdsprachen[s], ausgerichteteUebersetzung(*it, fremdsprachen[s], dateiProdukte,
                                                                              dateiUebersetzung));
            geaendert = true;
        }
        // The map is assigned only on a change, so a category without translations stays without a
        // map.
        if (geaendert)
            it->produkteTranslations = uebersetzungen;
    }
}

// The "#SUPERMAERKTE" section: new supermarkets are appended, existing names are never changed.
void wendeSupermaerkteAn(const QList<csv::Zeile>& zeilen, const ListenImportOptionen& o, QList<Supermarkt>& supermaerkte)
{
    for (qsizetype z = 1; z < zeilen.size(); ++z) {
        const csv::Zeile& zeile = zeilen[z];
        const QString name = zelle(zeile, 0);
        if (name.isEmpty() || !ausgewaehlt(o.supermarktModus, o.ausgewaehlteSupermaerkte, name))
            continue;
        // Checking the growing list also skips a name repeated later in the same section.
        if (std::any_of(supermaerkte.cbegin(), supermaerkte.cend(), [&](const Supermarkt& s) { return s.name == name; }))
            continue;
        Supermarkt s;
        s.id = neueUuid();
        s.name = name;
        // Only a row without a second cell gets the default colour; an empty second cell gives an
        // empty colour.
        s.farbe = zeile.size() < 2 ? standardFarbe : zelle(zeile, 1);
        s.kategorieReihenfolge = csv::teile(zelle(zeile, 2), false);
        supermaerkte.append(std::move(s));
    }
}

// The index of the first supermarket with exactly this name, -1 when none.
qsizetype findeSupermarkt(const QList<Supermarkt>& supermaerkte, const QString& name)
{
    for (qsizetype i = 0; i < supermaerkte.size(); ++i)
        if (supermaerkte[i].name == name)
            return i;
    return -1;
}

// farbe and kategorieReihenfolge are copied into the new record before the append, so they may
// refer to an entry of the same list.
qsizetype neuerSupermarkt(QList<Supermarkt>& supermaerkte, const QString& name, const QString& farbe,
                          const QStringList& kategorieReihenfolge)
{
    Supermarkt s;
    s.id = neueUuid();
    s.name = name;
    s.farbe = farbe;
    s.kategorieReihenfolge = kategorieReihenfolge;
    supermaerkte.append(std::move(s));
    return supermaerkte.size() - 1;
}

// The supermarket a target name resolves to: the one of that name, or, with a new name, the one of the
// new name (created when missing, with the colour and order of the one it replaces).
QString zielSupermarktId(QList<Supermarkt>& supermaerkte, const QString& zielName, const QString& neuerName)
{
    // E.g. target "Aldi" exists with new name "Lidl": the result is "Lidl", created with Aldi's
    // colour and order when missing, and "Aldi" stays unchanged.
    qsizetype i = findeSupermarkt(supermaerkte, zielName);
    if (i < 0) {
        // With no supermarket of the target name, the new name (or the target name itself) is
        // found or created with the default colour.
        const QString name = neuerName.isEmpty() ? zielName : neuerName;
        i = findeSupermarkt(supermaerkte, name);
        if (i < 0)
            i = neuerSupermarkt(supermaerkte, name, standardFarbe, {});
    } else if (!neuerName.isEmpty() && neuerName != supermaerkte[i].name) {
        const qsizetype j = findeSupermarkt(supermaerkte, neuerName);
        i = j >= 0 ? j
                   : neuerSupermarkt(supermaerkte, neuerName, supermaerkte[i].farbe, supermaerkte[i].kategorieReihenfolge);
    }
    return supermaerkte[i].id;
}

// The photo of an article: decoded, bounded and handed to the writer; none on any failure.
std::optional<QString> foto(const ImportArtikel& a, const ListenImportDaten& daten)
{
    // Before decoding, the text length is bounded by the longest Base64 text of maxFotoBytes
    // bytes: (33554432/3+1)*4 = 44739244 characters.
    if (!a.fotoBase64 || !daten.schreibeFoto || a.fotoBase64->size() > (maxFotoBytes / 3 + 1) * 4)
        return std::nullopt;
    // Any character outside the Base64 alphabet makes decoding fail, leaving the article without a
    // photo.
    const auto dekodiert = QByteArray::fromBase64Encoding(a.fotoBase64->toLatin1(),
                                                          QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // The decoded size is checked again, because the character bound admits up to two bytes more
    // than maxFotoBytes.
    if (!dekodiert || dekodiert.decoded.isEmpty() || dekodiert.decoded.size() > maxFotoBytes)
        return std::nullopt;
    return daten.schreibeFoto(dekodiert.decoded);
}

} // namespace

// Any supermarket or category mode other than "einzelne" is treated as "alle" and loses its
// selections.
ListenImportOptionen ListenImportOptionen::bereinigt() const
{
    ListenImportOptionen o = *this;
    if (o.supermarktModus == QLatin1String("einzelne"))
        o.neuerSupermarktName.clear();
    else
        o.ausgewaehlteSupermaerkte.clear();
    if (o.kategorieModus == QLatin1String("einzelne"))
        o.neuerKategoriename.clear();
    else
        o.ausgewaehlteKategorien.clear();
    // A name of blanks only is no name.
    if (o.neuerSupermarktName.trimmed().isEmpty())
        o.neuerSupermarktName.clear();
    if (o.neuerKategoriename.trimmed().isEmpty())
        o.neuerKategoriename.clear();
    return o;
}

ListenImportFrage importFrage(const ListenDatei& datei, const QStringList& eigeneSupermaerkte,
                              const QString& aktuellerSupermarktName)
{
    ListenImportFrage f;
    f.artikelAnzahl = datei.artikel.size();
    f.gefundeneSupermaerkte = datei.gefundeneSupermaerkte;
    f.hatSupermaerkte = datei.hat(QStringLiteral("supermaerkte"));
    f.hatKategorien = datei.hat(QStringLiteral("kategorien"));
    if (f.hatKategorien) {
        // The distinct, non-empty first cells of the rows after the header, in file order.
        const QList<csv::Zeile>& zeilen = datei.abschnitte[QStringLiteral("kategorien")];
        for (qsizetype z = 1; z < zeilen.size(); ++z) {
            const QString name = zelle(zeilen[z], 0);
            if (!name.isEmpty() && !f.dateiKategorien.contains(name))
                f.dateiKategorien << name;
        }
    }
    f.hatStandardProdukte = datei.hat(QStringLiteral("standardprodukte"));
    if (f.hatStandardProdukte)
        f.standardProdukteAnzahl = std::max<qsizetype>(0, datei.abschnitte[QStringLiteral("standardprodukte")].size() - 1);
    f.hatFotos = datei.hatFotoSpalte;
    // The column is offered only when the file has it and it named at least one supermarket.
    f.supermarktSpalteNutzbar = datei.hatSupermarktSpalte && !datei.gefundeneSupermaerkte.isEmpty();
    f.eigeneSupermaerkte = eigeneSupermaerkte;

    ListenImportOptionen& o = f.anfang;
    o.kategorien = f.hatKategorien;
    o.standardProdukte = f.hatStandardProdukte;
    o.supermaerkte = f.hatSupermaerkte;
    o.bilder = f.hatFotos;
    o.supermarktImport = f.supermarktSpalteNutzbar;
    // Initially every supermarket named in the file is a target; without a usable column, only the
    // current one.
    o.supermaerkteZiel = f.supermarktSpalteNutzbar ? datei.gefundeneSupermaerkte : QStringList{aktuellerSupermarktName};
    return f;
}

ListenImportErgebnis wendeListenImportAn(const ListenDatei& datei, const ListenImportOptionen& optionen,
                                         ListenImportModus modus, const ListenImportDaten& daten,
                                         const std::function<bool()>& abgebrochen)
{
    // Every decision below uses the cleaned options, not the ones passed in.
    const ListenImportOptionen o = optionen.bereinigt();
    // A missing callback means the import is never cancelled.
    const auto abbruch = [&] { return abgebrochen && abgebrochen(); };
    ListenImportErgebnis e;
    // The result starts as copies of the caller's data, and all changes go into these copies.
    e.kategorien = daten.kategorien;
    e.supermaerkte = daten.supermaerkte;
    e.standardProdukte = daten.standardProdukte;

    // A section counts only with a header and at least one row; a missing or header-only section
    // is skipped.
    const auto abschnitt = [&](const char* name) -> const QList<csv::Zeile>* {
        const auto it = datei.abschnitte.constFind(QString::fromLatin1(name));
        return it != datei.abschnitte.cend() && it->size() >= 2 ? &*it : nullptr;
    };
    // Categories come before standard products, so translations can reach categories added by this
    // same import.
    if (o.kategorien)
        if (const auto* zeilen = abschnitt("kategorien"))
            wendeKategorienAn(*zeilen, o, e.kategorien);
    if (o.standardProdukte)
        if (const auto* zeilen = abschnitt("standardprodukte"))
            wendeStandardProdukteAn(*zeilen, e.standardProdukte, e.kategorien);
    if (o.supermaerkte)
        if (const auto* zeilen = abschnitt("supermaerkte"))
            wendeSupermaerkteAn(*zeilen, o, e.supermaerkte);

    // The targets: the chosen supermarket for every article; else the chosen names, each taking the
    // articles that name it; else the current supermarket.
    const bool alleDorthin = !o.alleInSupermarkt.isEmpty();
    // "Alle in diesen Supermarkt" takes precedence over distribution by the Supermarkt column.
    const bool nachSpalte = !alleDorthin && o.supermarktImport;
    struct Ziel
    {
        QString name; // the articles' Supermarkt cell it takes (nachSpalte only)
        QString id;
    };
    QList<Ziel> ziele;
    if (alleDorthin) {
        ziele.append({o.alleInSupermarkt, zielSupermarktId(e.supermaerkte, o.alleInSupermarkt, o.neuerSupermarktName)});
    } else if (nachSpalte) {
        // Duplicates are removed so that each name takes its articles once; two names may still
        // resolve to the same id.
        for (const QString& name : ohneDoppelte(o.supermaerkteZiel))
            ziele.append({name, zielSupermarktId(e.supermaerkte, name, o.neuerSupermarktName)});
    } else {
        // i equals the list size when no supermarket has the current id.
        const qsizetype i = std::find_if(e.supermaerkte.cbegin(), e.supermaerkte.cend(),
                                         [&](const Supermarkt& s) { return s.id == daten.aktuelleSupermarktId; })
                            - e.supermaerkte.cbegin();
        const bool gefunden = i < e.supermaerkte.size();
        // With a new name, the current supermarket's name is redirected (copying its colour and
        // order), or without a current one the new name is found or created; otherwise the current
        // id is used as is.
        const QString id = gefunden && !o.neuerSupermarktName.isEmpty()
                               ? zielSupermarktId(e.supermaerkte, e.supermaerkte[i].name, o.neuerSupermarktName)
                           : !gefunden && !o.neuerSupermarktName.isEmpty()
                               ? zielSupermarktId(e.supermaerkte, o.neuerSupermarktName, QString())
                               : daten.aktuelleSupermarktId;
        // The empty name is never compared, since articles are filtered by name only in column
        // mode.
        ziele.append({QString(), id});
    }

    // Names of all categories after the sections, so a category an article names is created at
    // most once.
    QSet<QString> kategorieNamen;
    for (const Kategorie& k : std::as_const(e.kategorien))
        kategorieNamen.insert(k.name);

    for (const Ziel& ziel : std::as_const(ziele)) {
        // Each resulting list starts once per import, however many targets lead to it.
        auto liste = e.listen.find(ziel.id);
        if (liste == e.listen.end()) {
            QList<RavivavIvez> anfang;
            // "hinzufuegen" starts from the current list held in memory, or from the saved list
            // for other ids (empty without a callback); "ersetzen" starts empty.
            if (modus == ListenImportModus::hinzufuegen)
                anfang = ziel.id == daten.aktuelleSupermarktId ? daten.aktuelleListe
                         : daten.gespeicherteListe              ? daten.gespeicherteListe(ziel.id)
                                                                : QList<RavivavIvez>();
            liste = e.listen.insert(ziel.id, anfang);
        }
        for (const ImportArtikel& a : datei.artikel) {
            // In column mode an article goes only to the target its Supermarkt cell names;
            // articles naming no chosen target are not imported.
            if (nachSpalte && a.supermarkt != ziel.name)
                continue;
            // Cancelling returns a default-constructed result, which the caller must drop.
            if (abbruch())
                return {};
            RavivavIvez neu;
            // A fresh id, so imported articles never clash with ones already in the list.
            neu.id = neueUuid();
            neu.name = a.name;
            neu.nameTranslations = a.nameTranslations;
            neu.bemerkung = a.bemerkung;
            neu.anzahl = a.anzahl;
            neu.istErledigt = a.istErledigt;
            // A new category name, when given, replaces the category of every article.
            neu.kategorie = o.neuerKategoriename.isEmpty() ? a.kategorie : o.neuerKategoriename;
            neu.menge = a.menge;
            neu.einheit = a.einheit;
            neu.preis = a.preis;
            neu.farbe = a.farbe;
            if (o.bilder)
                neu.fotoPath = foto(a, daten);
            // A missing category gets only a fresh id and the name, with no products or
            // translations.
            if (!kategorieNamen.contains(*neu.kategorie)) {
                Kategorie k;
                k.id = neueUuid();
                k.name = *neu.kategorie;
                e.kategorien.append(k);
                kategorieNamen.insert(k.name);
            }
            liste->append(std::move(neu));
            ++e.importiert;
        }
    }
    // Checked once more so that a cancel after the last article still discards the result.
    if (abbruch())
        return {};
    return e;
}

} // namespace korbly
