/*
 * Writes categories as a four-column German/Polish CSV, reads category CSV files in a bilingual or
 * a simple two-column form, and merges read categories into existing ones. Reading goes through
 * csv::lese, undoes the formula guard on every cell, picks the form from the lower-cased header,
 * maps languages to columns with bilingualeSpalten and builds a Kategorie per row with a new id; a
 * later row with the same name replaces the earlier one in place. wendeKategorieImportAn either
 * takes the read list as it is or merges by name, rebuilding each language's product translations
 * so they stay in step with the product positions.
 */
#include "core/exchange/kategorie_csv.h"

#include "core/models/standard_daten.h"

#include <QHash>
#include <QSet>

namespace korbly {

namespace {

// The products of a cell: split at ",", each part trimmed, empty parts dropped.
QStringList produkteAus(const QString& zelle)
{
    return csv::teile(zelle, /*leereBehalten=*/false);
}

// The header is lower-cased by the caller, so `name` must be lower-case too; with a repeated
// header the first column wins, and -1 means absent.
qsizetype ersteSpalte(const csv::Zeile& kopfKlein, const QString& name)
{
    return kopfKlein.indexOf(name);
}

// Where the bilingual form's columns stand: a name and a product column per language.
struct Spalten
{
    QHash<QString, qsizetype> name;     // language → column of the category name
    QHash<QString, qsizetype> produkte; // language → column of its products ("de": the products themselves)
};

// Per language, "kategorie_<lang>" is preferred over "name_<lang>"; every column taken is recorded
// in `belegt` so the positional defaults below never give one column two meanings.
Spalten bilingualeSpalten(const csv::Zeile& kopfKlein)
{
    Spalten s;
    QSet<qsizetype> belegt;
    for (const QString& sprache : sprachen()) {
        qsizetype n = ersteSpalte(kopfKlein, QStringLiteral("kategorie_") + sprache);
        if (n < 0)
            n = ersteSpalte(kopfKlein, QStringLiteral("name_") + sprache);
        if (n >= 0) {
            s.name.insert(sprache, n);
            belegt.insert(n);
        }
        const qsizetype p = ersteSpalte(kopfKlein, QStringLiteral("produkte_") + sprache);
        if (p >= 0) {
            s.produkte.insert(sprache, p);
            belegt.insert(p);
        }
    }
    // The list file's category layout: a bare "Produkte" column holds the products, and its
    // "Produkte_de" the German translations.
    const qsizetype bare = ersteSpalte(kopfKlein, QStringLiteral("produkte"));
    // This overrides any "produkte_de" mapping for German, since insert replaces; the
    // "produkte_de" column then holds translations and is read separately in leseKategorieCsv.
    if (bare >= 0) {
        belegt.insert(bare);
        s.produkte.insert(QStringLiteral("de"), bare);
    }
    // The written form's columns by position, where the header names no other column there.
    auto vorgabe = [&](QHash<QString, qsizetype>& karte, const QString& sprache, qsizetype position) {
        if (!karte.contains(sprache) && position < kopfKlein.size() && !belegt.contains(position)) {
            karte.insert(sprache, position);
            belegt.insert(position);
        }
    };
    vorgabe(s.name, QStringLiteral("de"), 0);
    vorgabe(s.name, QStringLiteral("pl"), 1);
    vorgabe(s.produkte, QStringLiteral("de"), 2);
    vorgabe(s.produkte, QStringLiteral("pl"), 3);
    return s;
}

} // namespace

QByteArray schreibeKategorieCsv(const QList<Kategorie>& kategorien)
{
    QByteArray out;
    // The header is the first row written, so schreibeZeile's rule that the first row must not be
    // empty holds.
    csv::schreibeZeile(out, {QStringLiteral("Kategorie_DE"), QStringLiteral("Kategorie_PL"), QStringLiteral("Produkte_DE"),
                             QStringLiteral("Produkte_PL")});
    for (const Kategorie& k : kategorien) {
        // Empty when the category has no "pl" product list; products are joined with a bare ",",
        // the form produkteAus splits again.
        QString polnisch;
        if (k.produkteTranslations)
            if (const auto it = k.produkteTranslations->constFind(QStringLiteral("pl")); it != k.produkteTranslations->cend())
                polnisch = csv::verbinde(*it);
        csv::schreibeZeile(out, {csv::schuetze(k.name),
                                 csv::schuetze(k.nameTranslations ? k.nameTranslations->value(QStringLiteral("pl")) : QString()),
                                 csv::schuetze(csv::verbinde(k.produkte)), csv::schuetze(polnisch)});
    }
    return out;
}

KategorieCsv leseKategorieCsv(QByteArrayView bytes)
{
    KategorieCsv ergebnis;
    csv::LeseErgebnis gelesen = csv::lese(bytes);
    // A file too large and one with too many rows or cells both report zuGross.
    switch (gelesen.fehler) {
    case csv::LeseFehler::keiner:
        break;
    case csv::LeseFehler::keinUtf8:
        ergebnis.fehler = KategorieCsvFehler::keinUtf8;
        return ergebnis;
    case csv::LeseFehler::zuGross:
    case csv::LeseFehler::zuVieleZeilen:
        ergebnis.fehler = KategorieCsvFehler::zuGross;
        return ergebnis;
    }
    QList<csv::Zeile>& zeilen = gelesen.zeilen;
    // A header alone, or an empty file, counts as empty.
    if (zeilen.size() < 2) {
        ergebnis.fehler = KategorieCsvFehler::csvLeer;
        return ergebnis;
    }
    // The guard is undone on every cell, header included, before anything is compared or trimmed.
    for (csv::Zeile& zeile : zeilen)
        for (QString& zelle : zeile)
            zelle = csv::entschuetze(zelle);

    csv::Zeile kopf;
    for (const QString& zelle : zeilen.first())
        kopf.append(zelle.toLower());
    // Any one of these four names makes the form bilingual; otherwise the first two columns must
    // be exactly "kategorie" and "produkte", and any other header is rejected.
    const bool bilingual = kopf.contains(QStringLiteral("kategorie_de")) || kopf.contains(QStringLiteral("kategorie_pl"))
        || kopf.contains(QStringLiteral("name_de")) || kopf.contains(QStringLiteral("name_pl"));
    const bool einfach = !bilingual && kopf.size() >= 2 && kopf[0] == QLatin1StringView("kategorie")
        && kopf[1] == QLatin1StringView("produkte");
    if (!bilingual && !einfach) {
        ergebnis.fehler = KategorieCsvFehler::ungueltig;
        return ergebnis;
    }
    const Spalten spalten = bilingual ? bilingualeSpalten(kopf) : Spalten{};

    QHash<QString, qsizetype> stelle; // name → index in ergebnis.kategorien
    for (qsizetype r = 1; r < zeilen.size(); ++r) {
        const csv::Zeile& zeile = zeilen[r];
        // A language without a column, or a row too short for it, yields an empty cell; values
        // come back trimmed.
        auto zelle = [&](const QHash<QString, qsizetype>& karte, const QString& sprache) {
            const qsizetype i = karte.value(sprache, -1);
            return i >= 0 && i < zeile.size() ? zeile[i].trimmed() : QString();
        };
        Kategorie k;
        if (bilingual) {
            // A blank line reads as one empty cell and is skipped here, as is any row of a single
            // cell.
            if (zeile.size() < 2)
                continue;
            // The German name becomes the category's name; name translations are kept only when at
            // least one other language has a name too.
            const QString deutsch = zelle(spalten.name, QStringLiteral("de"));
            if (!deutsch.isEmpty()) {
                k.name = deutsch;
                QMap<QString, QString> namen{{QStringLiteral("de"), deutsch}};
                for (const QString& sprache : sprachen().mid(1))
                    if (const QString n = zelle(spalten.name, sprache); !n.isEmpty())
                        namen.insert(sprache, n);
                if (namen.size() > 1)
                    k.nameTranslations = std::move(namen);
            } else {
                // Without a German name, the first non-empty name among the remaining languages of
                // sprachen() becomes the name, with no translations; a row with no name at all is
                // skipped.
                for (const QString& sprache : sprachen().mid(1))
                    if (const QString n = zelle(spalten.name, sprache); !n.isEmpty()) {
                        k.name = n;
                        break;
                    }
                if (k.name.isEmpty())
                    continue;
            }
            k.produkte = produkteAus(zelle(spalten.produkte, QStringLiteral("de")));
            QMap<QString, QStringList> uebersetzt;
            for (const QString& sprache : sprachen()) {
                if (sprache == QLatin1StringView("de")) {
                    // Only the list file's layout has German product translations beside the products.
                    const qsizetype i = ersteSpalte(kopf, QStringLiteral("produkte_de"));
                    // Skipped when there is no "produkte_de" column or when it is the products
                    // column itself, as in the written form, so the German products are not copied
                    // into their own translations.
                    if (i < 0 || i == spalten.produkte.value(sprache, -1) || i >= zeile.size())
                        continue;
                    if (const QStringList p = produkteAus(zeile[i]); !p.isEmpty())
                        uebersetzt.insert(sprache, p);
                    continue;
                }
                if (const QStringList p = produkteAus(zelle(spalten.produkte, sprache)); !p.isEmpty())
                    uebersetzt.insert(sprache, p);
            }
            if (!uebersetzt.isEmpty())
                k.produkteTranslations = std::move(uebersetzt);
        } else {
            k.name = zeile.isEmpty() ? QString() : zeile[0].trimmed();
            if (k.name.isEmpty())
                continue;
            if (zeile.size() > 1)
                k.produkte = produkteAus(zeile[1]);
        }
        // Rows "Obst", "Brot", "Obst" give two categories: "Obst" stays at index 0 but holds the
        // third row, with its new id.
        k.id = neueUuid();
        if (const auto it = stelle.constFind(k.name); it != stelle.cend()) {
            ergebnis.kategorien[*it] = std::move(k);
        } else {
            stelle.insert(k.name, ergebnis.kategorien.size());
            ergebnis.kategorien.append(std::move(k));
        }
    }
    return ergebnis;
}

// ersetzen returns the read list unchanged; otherwise existing categories are matched by exact
// name, new names are appended, and a matched category keeps its id and names but takes the file's
// products.
QList<Kategorie> wendeKategorieImportAn(const QList<Kategorie>& vorher, const QList<Kategorie>& gelesen,
                                        KategorieImportModus modus)
{
    if (modus == KategorieImportModus::ersetzen)
        return gelesen;
    QList<Kategorie> ergebnis = vorher;
    for (const Kategorie& neu : gelesen) {
        Kategorie* alt = nullptr;
        for (Kategorie& k : ergebnis)
            if (k.name == neu.name) {
                alt = &k;
                break;
            }
        if (!alt) {
            ergebnis.append(neu);
            continue;
        }
        // The translations follow their products: a product that stays keeps its own, a new one takes
        // the file's; where neither has one, the product itself stands in until the last known one.
        QSet<QString> sprachenMitListe;
        if (alt->produkteTranslations)
            for (auto it = alt->produkteTranslations->cbegin(); it != alt->produkteTranslations->cend(); ++it)
                sprachenMitListe.insert(it.key());
        if (neu.produkteTranslations)
            for (auto it = neu.produkteTranslations->cbegin(); it != neu.produkteTranslations->cend(); ++it)
                sprachenMitListe.insert(it.key());
        // Old products [A, B] with pl [a, b]; file products [B, C, D] with pl [x, y, ""]: B finds
        // "b" (bekannt 1), C takes the file's "y" (bekannt 2), D has none and stands in as "D";
        // cut to bekannt this gives [b, y].
        QMap<QString, QStringList> uebersetzt;
        for (const QString& sprache : sprachenMitListe) {
            const QStringList* alte = alt->produkteTranslations && alt->produkteTranslations->contains(sprache)
                ? &*alt->produkteTranslations->constFind(sprache) : nullptr;
            const QStringList* dateis = neu.produkteTranslations && neu.produkteTranslations->contains(sprache)
                ? &*neu.produkteTranslations->constFind(sprache) : nullptr;
            QStringList liste;
            qsizetype bekannt = 0;
            for (qsizetype i = 0; i < neu.produkte.size(); ++i) {
                const qsizetype j = alt->produkte.indexOf(neu.produkte[i]);
                if (j >= 0 && alte && j < alte->size()) {
                    liste.append(alte->at(j));
                    bekannt = i + 1;
                } else if (dateis && i < dateis->size() && !dateis->at(i).isEmpty()) {
                    liste.append(dateis->at(i));
                    bekannt = i + 1;
                } else {
                    liste.append(neu.produkte[i]);
                }
            }
            // Trailing products without a translation are dropped, while inner gaps keep the
            // product itself so every translation stays at its product's position.
            liste.resize(bekannt);
            if (!liste.isEmpty())
                uebersetzt.insert(sprache, liste);
        }
        // The products are replaced only now, because the loop above looks the old positions up in
        // alt->produkte.
        alt->produkte = neu.produkte;
        if (uebersetzt.isEmpty())
            alt->produkteTranslations.reset();
        else
            alt->produkteTranslations = std::move(uebersetzt);
    }
    return ergebnis;
}

} // namespace korbly
