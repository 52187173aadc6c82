/*
 * Writes and reads the list CSV file. The export builds the whole file into one UTF-8 byte array
 * from cleaned options, and each article becomes a row through artikelZeile, whose cell order must
 * match artikelKopf. The import makes a single pass over the rows. Marker rows switch the current
 * section, and rows of the non-article sections are copied into a map. The article header fixes
 * one column position per known name, so each later row becomes an ImportArtikel at once. Decoding
 * and row-reading errors take precedence over the checks made after the pass, which pick the final
 * error from the article state reached.
 */
#include "core/exchange/liste_csv.h"

#include <QSet>

#include <array>
#include <vector>

namespace korbly {

namespace {

// The mode value compared against in both supermarktModus and kategorieModus; any other value acts
// as a selection mode.
const QString alle = QStringLiteral("alle");

// The four section markers, in file order, and their lower-case section names.
struct Abschnitt
{
    QLatin1StringView marker;
    QLatin1StringView name;
};
// markerIndex returns the position in this array, so artikelAbschnitt must stay equal to the index
// of "#ARTIKEL".
constexpr std::array<Abschnitt, 4> abschnitte{{
    {QLatin1StringView("#SUPERMAERKTE"), QLatin1StringView("supermaerkte")},
    {QLatin1StringView("#KATEGORIEN"), QLatin1StringView("kategorien")},
    {QLatin1StringView("#STANDARDPRODUKTE"), QLatin1StringView("standardprodukte")},
    {QLatin1StringView("#ARTIKEL"), QLatin1StringView("artikel")},
}};
constexpr int artikelAbschnitt = 3;

// The other languages of a name, in column order.
const QStringList& uebersetzungsSprachen()
{
    // The order must match the Name_PL … Name_NL header columns, since rows append these cells
    // right after the German name.
    static const QStringList s{QStringLiteral("pl"), QStringLiteral("en"), QStringLiteral("cs"), QStringLiteral("nl")};
    return s;
}

QString eintrag(const std::optional<QMap<QString, QString>>& karte, const QString& sprache)
{
    // A missing map and a missing language both give an empty cell.
    return karte ? karte->value(sprache) : QString();
}

QString listenEintrag(const std::optional<QMap<QString, QStringList>>& karte, const QString& sprache)
{
    if (!karte)
        return {};
    const auto it = karte->constFind(sprache);
    // The language's product list is joined into one cell with csv::verbinde; a missing map or
    // language gives an empty cell.
    return it == karte->cend() ? QString() : csv::verbinde(*it);
}

// A sanitised file name part: no path separators, control or reserved characters, no leading dot.
QString dateiNamensTeil(const QString& name)
{
    QString s;
    s.reserve(name.size());
    for (const QChar c : name) {
        // Control characters, DEL and the characters reserved in file names each become one
        // underscore, e.g. "Markt/Nord" gives "Markt_Nord".
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"/\\:*?\"<>|").contains(c))
            s += u'_';
        else
            s += c;
    }
    while (s.startsWith(u'.'))
        s.remove(0, 1);
    // The result is capped at 100 characters. A name left empty, such as "...", falls back to
    // "einkauf", so the suggested file name never starts with a bare underscore.
    s = s.trimmed().left(100);
    return s.isEmpty() ? QStringLiteral("einkauf") : s;
}

// The index of the marker a row is, or -1: its first cell is one of the markers (any letter case)
// and every other cell is empty.
int markerIndex(const QList<QStringView>& zeile)
{
    // Example: "#artikel" with only empty cells after it gives 3; "#ARTIKEL,x" gives -1 because a
    // second cell is filled.
    if (zeile.isEmpty() || !zeile.first().startsWith(u'#'))
        return -1;
    for (qsizetype i = 1; i < zeile.size(); ++i)
        if (!zeile[i].isEmpty())
            return -1;
    for (int i = 0; i < static_cast<int>(abschnitte.size()); ++i)
        if (zeile.first().compare(abschnitte[static_cast<size_t>(i)].marker, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Hands out one shared text for cells that repeat (category and supermarket names, mostly in runs),
// so a long file does not allocate each of them again.
class WiederholteTexte
{
public:
    QString text(QStringView zelle)
    {
        if (zelle.isEmpty())
            return {};
        // A linear search over at most 64 texts. A hit returns the stored QString, which shares
        // its data with the stored one.
        for (const QString& t : _texte)
            if (t.size() == zelle.size() && t == zelle)
                return t;
        QString neu = zelle.toString();
        // Once 64 texts are held, new ones overwrite the slots in turn (round robin), so the
        // memory stays bounded on files with many distinct names.
        if (_texte.size() < 64)
            _texte.push_back(neu);
        else
            _texte[static_cast<size_t>(_naechster++ % _texte.size())] = neu;
        return neu;
    }

private:
    std::vector<QString> _texte;
    size_t _naechster = 0;
};

// Reads a whole integer, optionally signed; none for anything else or beyond 64 bits.
std::optional<qint64> leseGanzzahl(QStringView zelle)
{
    const QStringView t = zelle.trimmed();
    // Only ASCII digits may follow one optional sign. Examples: " -2 " gives -2, "+3" gives 3,
    // while "2.5", "+" and an empty cell give none. toLongLong then rejects values that overflow
    // 64 bits.
    qsizetype i = t.startsWith(u'+') || t.startsWith(u'-') ? 1 : 0;
    if (i == t.size())
        return std::nullopt;
    for (qsizetype k = i; k < t.size(); ++k)
        if (t[k] < u'0' || t[k] > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 wert = t.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(wert) : std::nullopt;
}

} // namespace

// ---------------------------------------------------------------- export

ListenExportOptionen ListenExportOptionen::bereinigt() const
{
    // Works on a copy, so the dialog's own options stay untouched; a mode other than "alle" keeps
    // its selection and new name.
    ListenExportOptionen o = *this;
    if (o.supermarktModus == alle) {
        o.ausgewaehlteSupermaerkte.clear();
        o.neuerSupermarktName.clear();
    }
    if (o.kategorieModus == alle) {
        o.ausgewaehlteKategorien.clear();
        o.neuerKategoriename.clear();
    }
    return o;
}

csv::Zeile artikelKopf(bool bilder)
{
    csv::Zeile kopf{QStringLiteral("Name_DE"), QStringLiteral("Name_PL"), QStringLiteral("Name_EN"),
                    QStringLiteral("Name_CS"), QStringLiteral("Name_NL"), QStringLiteral("Kategorie"),
                    QStringLiteral("Supermarkt"), QStringLiteral("Anzahl"), QStringLiteral("Menge"),
                    QStringLiteral("Einheit"), QStringLiteral("Preis"), QStringLiteral("Bemerkung"),
                    QStringLiteral("Erledigt"), QStringLiteral("Farbe")};
    // The photo column comes last, so the first 14 column positions are the same with or without
    // pictures.
    if (bilder)
        kopf.append(QStringLiteral("Foto_Base64"));
    return kopf;
}

csv::Zeile artikelZeile(const RavivavIvez& a, const QString& supermarkt, const QString& neuerKategoriename, bool bilder,
                        const std::function<QByteArray(const QString& pfad)>& leseFoto)
{
    csv::Zeile z;
    // 15 or 14 cells, matching artikelKopf for the same flag.
    z.reserve(bilder ? 15 : 14);
    z.append(csv::schuetze(a.name));
    for (const QString& sprache : uebersetzungsSprachen())
        z.append(csv::schuetze(eintrag(a.nameTranslations, sprache)));
    QString kategorie = a.kategorie.value_or(QString());
    // An article without a category keeps its empty cell; only a non-empty category is renamed.
    if (!kategorie.isEmpty() && !neuerKategoriename.isEmpty())
        kategorie = neuerKategoriename;
    z.append(csv::schuetze(kategorie));
    z.append(csv::schuetze(supermarkt));
    z.append(QString::number(a.anzahl));
    z.append(a.menge ? csv::zahlText(*a.menge) : QString());
    z.append(a.einheit ? bezeichner(*a.einheit) : QString());
    z.append(a.preis ? csv::zahlText(*a.preis) : QString());
    z.append(csv::schuetze(a.bemerkung.value_or(QString())));
    z.append(a.istErledigt ? QStringLiteral("Ja") : QStringLiteral("Nein"));
    z.append(csv::schuetze(a.farbe.value_or(QString())));
    if (bilder) {
        QString foto;
        const QString pfad = a.fotoPath.value_or(QString());
        // An embedded picture is written as it stands. A path is read through leseFoto and encoded
        // as Base64. An empty path or no callback leaves the cell empty. The photo cell is never
        // passed through csv::schuetze.
        if (istEingebettetesBild(pfad))
            foto = pfad;
        else if (!pfad.isEmpty() && leseFoto)
            foto = QString::fromLatin1(leseFoto(pfad).toBase64());
        z.append(foto);
    }
    return z;
}

ListenExport baueListenExport(const ListenExportDaten& daten, const ListenExportOptionen& optionenRoh)
{
    const ListenExportOptionen o = optionenRoh.bereinigt();
    ListenExport ergebnis;
    QByteArray& out = ergebnis.text;
    bool ersterAbschnitt = true;
    // Every section after the first is preceded by one row holding a single empty cell, then its
    // marker row and its header row.
    auto beginneAbschnitt = [&](const char* marker, const csv::Zeile& kopf) {
        if (!ersterAbschnitt)
            csv::schreibeZeile(out, csv::Zeile{QString()});
        ersterAbschnitt = false;
        csv::schreibeZeile(out, csv::Zeile{QString::fromLatin1(marker)});
        csv::schreibeZeile(out, kopf);
    };

    const bool alleMaerkte = o.supermarktModus == alle;
    // In mode "einzelne" with nothing selected, the supermarket section is omitted and the article
    // section takes the current list instead of the stored lists.
    const bool maerkteExportiert = alleMaerkte || !o.ausgewaehlteSupermaerkte.isEmpty();
    QList<const Supermarkt*> maerkte;
    for (const Supermarkt& s : daten.supermaerkte)
        if (alleMaerkte || o.ausgewaehlteSupermaerkte.contains(s.id))
            maerkte.append(&s);
    // A new name replaces the name of every exported supermarket, both in its section row and in
    // the Supermarkt cell of its articles.
    auto marktName = [&](const Supermarkt& s) { return o.neuerSupermarktName.isEmpty() ? s.name : o.neuerSupermarktName; };

    if (maerkteExportiert) {
        beginneAbschnitt("#SUPERMAERKTE",
                         {QStringLiteral("Name"), QStringLiteral("Farbe"), QStringLiteral("KategorieReihenfolge")});
        for (const Supermarkt* s : maerkte)
            csv::schreibeZeile(out, {csv::schuetze(marktName(*s)), csv::schuetze(s->farbe),
                                     csv::schuetze(csv::verbinde(s->kategorieReihenfolge))});
    }

    // Same rule as for supermarkets: mode "alle", or a non-empty selection of category names.
    if (o.kategorieModus == alle || !o.ausgewaehlteKategorien.isEmpty()) {
        csv::Zeile kopf{QStringLiteral("Name_DE"), QStringLiteral("Name_PL"), QStringLiteral("Name_EN"),
                        QStringLiteral("Name_CS"), QStringLiteral("Name_NL"), QStringLiteral("Produkte")};
        for (const QString& sprache : sprachen())
            kopf.append(QStringLiteral("Produkte_") + sprache);
        beginneAbschnitt("#KATEGORIEN", kopf);
        for (const Kategorie& k : daten.kategorien) {
            if (o.kategorieModus != alle && !o.ausgewaehlteKategorien.contains(k.name))
                continue;
            // A new category name replaces the name of each exported category, matching what
            // artikelZeile does for the articles.
            csv::Zeile z{csv::schuetze(o.neuerKategoriename.isEmpty() ? k.name : o.neuerKategoriename)};
            for (const QString& sprache : uebersetzungsSprachen())
                z.append(csv::schuetze(eintrag(k.nameTranslations, sprache)));
            z.append(csv::schuetze(csv::verbinde(k.produkte)));
            for (const QString& sprache : sprachen())
                z.append(csv::schuetze(listenEintrag(k.produkteTranslations, sprache)));
            csv::schreibeZeile(out, z);
        }
    }

    if (o.standardProdukte) {
        csv::Zeile kopf{QStringLiteral("Kategorie")};
        for (const QString& sprache : sprachen())
            kopf.append(QStringLiteral("Produkte_") + sprache.toUpper());
        beginneAbschnitt("#STANDARDPRODUKTE", kopf);
        // Each entry's category is looked up by name in the category list. When none matches, the
        // translation cells stay empty while the German product list is still written.
        for (const StandardProduktEintrag& e : daten.standardProdukte.eintraege()) {
            csv::Zeile z{csv::schuetze(e.kategorie), csv::schuetze(csv::verbinde(e.produkte))};
            const Kategorie* kategorie = nullptr;
            for (const Kategorie& k : daten.kategorien)
                if (k.name == e.kategorie) {
                    kategorie = &k;
                    break;
                }
            for (const QString& sprache : uebersetzungsSprachen())
                z.append(kategorie ? csv::schuetze(listenEintrag(kategorie->produkteTranslations, sprache)) : QString());
            csv::schreibeZeile(out, z);
        }
    }

    // The article section is always written, even with no article rows, so the file always
    // contains "#ARTIKEL".
    beginneAbschnitt("#ARTIKEL", artikelKopf(o.bilder));
    auto schreibeArtikel = [&](const QList<RavivavIvez>& liste, const QString& supermarkt) {
        for (const RavivavIvez& a : liste) {
            csv::schreibeZeile(out, artikelZeile(a, supermarkt, o.neuerKategoriename, o.bilder, daten.leseFoto));
            ++ergebnis.artikel;
        }
    };
    if (maerkteExportiert) {
        for (const Supermarkt* s : maerkte)
            schreibeArtikel(daten.gespeicherteListe ? daten.gespeicherteListe(s->id) : QList<RavivavIvez>(), marktName(*s));
        ergebnis.vorgeschlagenerName = QStringLiteral("korbly_export.csv");
    } else {
        schreibeArtikel(daten.aktuelleListe, QString());
        // The current supermarket's name is used if its id is found, otherwise "einkauf". Example:
        // "Markt/Nord" gives "Markt_Nord_einkauf.csv".
        QString name = QStringLiteral("einkauf");
        for (const Supermarkt& s : daten.supermaerkte)
            if (s.id == daten.aktuelleSupermarktId) {
                name = s.name;
                break;
            }
        ergebnis.vorgeschlagenerName = dateiNamensTeil(name) + QStringLiteral("_einkauf.csv");
    }
    return ergebnis;
}

// ---------------------------------------------------------------- import: reading

ListenDatei leseListenDatei(QByteArrayView bytes)
{
    ListenDatei datei;
    // Maps a decoding or row-reading error onto a fresh, empty result: keinUtf8 stays keinUtf8,
    // and every other error becomes zuGross.
    const auto grenzFehler = [](csv::LeseFehler f) {
        ListenDatei d;
        d.fehler = f == csv::LeseFehler::keinUtf8 ? ListenLeseFehler::keinUtf8 : ListenLeseFehler::zuGross;
        return d;
    };
    const csv::Text dekodiert = csv::dekodiere(bytes);
    if (dekodiert.fehler != csv::LeseFehler::keiner)
        return grenzFehler(dekodiert.fehler);

    enum Spalte { nameDe, namePl, nameEn, nameCs, nameNl, kategorie, supermarkt, anzahl, menge, einheit, preis,
                  bemerkung, erledigt, farbe, foto, spaltenAnzahl };
    static const std::array<QLatin1StringView, spaltenAnzahl> spaltenNamen{
        QLatin1StringView("name_de"), QLatin1StringView("name_pl"), QLatin1StringView("name_en"),
        QLatin1StringView("name_cs"), QLatin1StringView("name_nl"), QLatin1StringView("kategorie"),
        QLatin1StringView("supermarkt"), QLatin1StringView("anzahl"), QLatin1StringView("menge"),
        QLatin1StringView("einheit"), QLatin1StringView("preis"), QLatin1StringView("bemerkung"),
        QLatin1StringView("erledigt"), QLatin1StringView("farbe"), QLatin1StringView("foto_base64")};

    // The rows are read one at a time; the article rows become articles at once, without a copy of
    // their cells. Rows before the first marker are dropped; a repeated marker starts its section
    // afresh, so only the last article section counts.
    enum class Artikelstand { keiner, kopfErwartet, kopfOhneNamen, liest };
    Artikelstand stand = Artikelstand::keiner;
    int abschnitt = -1;
    QList<csv::Zeile>* teil = nullptr;
    // Column index per Spalte, -1 when the header lacks that column. It is filled only on the
    // article header, and rows are read only after that.
    std::array<qsizetype, spaltenAnzahl> pos;
    QSet<QString> gefunden;
    QString zuletzt;
    WiederholteTexte wiederholt;
    const QString sonstiges = QStringLiteral("Sonstiges");
    // Counts every row, markers included, for the fewer-than-two-rows check after the loop.
    qsizetype zeilenAnzahl = 0;

    csv::ZeilenLeser leser(dekodiert.text);
    QList<QStringView> zeile;
    while (leser.naechste(zeile)) {
        ++zeilenAnzahl;
        if (const int m = markerIndex(zeile); m >= 0) {
            abschnitt = m;
            if (m == artikelAbschnitt) {
                stand = Artikelstand::kopfErwartet;
                // A repeated "#ARTIKEL" throws away everything read for the earlier article
                // section, including the supermarkets found.
                datei.artikel.clear();
                datei.gefundeneSupermaerkte.clear();
                gefunden.clear();
                zuletzt.clear();
                teil = nullptr;
            } else {
                // The map entry is created at the marker, so hat() is true for a section even when
                // it has no rows; a repeated marker empties it.
                teil = &datei.abschnitte[QString(abschnitte[static_cast<size_t>(m)].name)];
                teil->clear();
            }
            continue;
        }
        if (abschnitt < 0)
            continue;
        if (abschnitt != artikelAbschnitt) {
            csv::Zeile kopie;
            kopie.reserve(zeile.size());
            // Non-article cells are kept as owned strings with the formula guard removed, since
            // the views die with the reader's row.
            for (const QStringView zelle : std::as_const(zeile))
                kopie.append(csv::entschuetze(zelle).toString());
            teil->append(std::move(kopie));
            continue;
        }
        if (stand == Artikelstand::kopfErwartet) {
            pos.fill(-1);
            // Scanning from the last cell to the first lets the leftmost of duplicate names win.
            // Example: "Name_DE,x,name_de" gives pos[nameDe] = 0.
            for (qsizetype i = zeile.size() - 1; i >= 0; --i) {
                for (int s = 0; s < spaltenAnzahl; ++s)
                    if (zeile[i].compare(spaltenNamen[static_cast<size_t>(s)], Qt::CaseInsensitive) == 0)
                        pos[static_cast<size_t>(s)] = i;
            }
            // Without a Name_DE column, every later row is skipped and the read ends with
            // ungueltig.
            stand = pos[nameDe] < 0 ? Artikelstand::kopfOhneNamen : Artikelstand::liest;
            datei.hatSupermarktSpalte = pos[supermarkt] >= 0;
            datei.hatFotoSpalte = pos[foto] >= 0;
            continue;
        }
        if (stand != Artikelstand::liest || zeile.isEmpty())
            continue;

        // A row shorter than the header reads its missing cells as empty.
        auto erreicht = [&](Spalte s) { return pos[s] >= 0 && pos[s] < zeile.size(); };
        // The cell as written (formula guard removed); empty when the row does not reach it.
        auto roh = [&](Spalte s) { return erreicht(s) ? csv::entschuetze(zeile[pos[s]]) : QStringView(); };
        auto text = [&](Spalte s) { return roh(s).trimmed(); };

        ImportArtikel a;
        const QStringView deutsch = text(nameDe);
        // A present but empty German name drops the row, even if other languages are filled.
        if (erreicht(nameDe) && deutsch.isEmpty())
            continue;
        // Without a Name_PL cell, only the German name is taken and nameTranslations stays unset.
        if (!erreicht(namePl)) {
            if (!erreicht(nameDe))
                continue;
            a.name = deutsch.toString();
        } else {
            const std::array<QStringView, 5> namen{deutsch, text(namePl), text(nameEn), text(nameCs), text(nameNl)};
            QMap<QString, QString> uebersetzungen;
            for (size_t s = 0; s < namen.size(); ++s) {
                if (namen[s].isEmpty())
                    continue;
                QString name = namen[s].toString();
                // The first non-empty name in column order becomes the main name. Each name is
                // stored under the language at the same index in sprachen().
                if (a.name.isEmpty())
                    a.name = name;
                uebersetzungen.insert(sprachen()[static_cast<qsizetype>(s)], std::move(name));
            }
            if (a.name.isEmpty())
                continue;
            a.nameTranslations = std::move(uebersetzungen);
        }
        const QStringView kat = text(kategorie);
        // An empty or missing category becomes "Sonstiges".
        a.kategorie = kat.isEmpty() ? sonstiges : wiederholt.text(kat);
        const QStringView markt = text(supermarkt);
        // Rows of one supermarket mostly follow each other: the last name found needs no hash.
        if (!markt.isEmpty()) {
            if (markt != zuletzt) {
                zuletzt = markt.toString();
                if (!gefunden.contains(zuletzt)) {
                    gefunden.insert(zuletzt);
                    datei.gefundeneSupermaerkte.append(zuletzt);
                }
            }
            a.supermarkt = zuletzt;
        }
        // A missing or non-integer Anzahl gives 1.
        a.anzahl = leseGanzzahl(roh(anzahl)).value_or(1);
        a.menge = csv::leseZahl(roh(menge));
        a.preis = csv::leseZahl(roh(preis));
        // The unit is lower-cased before it is looked up, so "KG" and "kg" read alike.
        if (const QStringView e = roh(einheit); !e.isEmpty())
            a.einheit = mengeneinheitAusBezeichner(e.toString().toLower());
        if (const QStringView b = text(bemerkung); !b.isEmpty())
            a.bemerkung = b.toString();
        // Only "J" and "A" lower-case to "j" and "a": a comparison ignoring case is the same rule
        // without a lower-case copy of every cell.
        a.istErledigt = roh(erledigt).compare(QLatin1StringView("ja"), Qt::CaseInsensitive) == 0;
        if (const QStringView f = text(farbe); !f.isEmpty())
            a.farbe = wiederholt.text(f);
        // The photo is Base64, never guarded.
        if (erreicht(foto)) {
            // The photo cell is only trimmed. One longer than maxFotoBase64Zeichen is dropped,
            // leaving fotoBase64 unset.
            const QStringView f = zeile[pos[foto]].trimmed();
            if (!f.isEmpty() && f.size() <= maxFotoBase64Zeichen)
                a.fotoBase64 = f.toString();
        }
        datei.artikel.append(std::move(a));
    }
    // A reader error overrides whatever the pass collected.
    if (leser.fehler() != csv::LeseFehler::keiner)
        return grenzFehler(leser.fehler());
    // Fewer than two rows returns a fresh result, so sections read from a single row are not kept.
    if (zeilenAnzahl < 2) {
        ListenDatei leer;
        leer.fehler = ListenLeseFehler::csvLeer;
        return leer;
    }
    // keiner means no "#ARTIKEL" marker was met; kopfErwartet means the marker had no header row
    // after it. The other sections stay in the result.
    if (stand == Artikelstand::keiner || stand == Artikelstand::kopfErwartet) {
        datei.fehler = ListenLeseFehler::keineArtikel;
        datei.artikel.clear();
        datei.hatSupermarktSpalte = datei.hatFotoSpalte = false;
    } else if (stand == Artikelstand::kopfOhneNamen) {
        // The header lacked Name_DE, so all article data is cleared.
        datei.fehler = ListenLeseFehler::ungueltig;
        datei.artikel.clear();
        datei.gefundeneSupermaerkte.clear();
        datei.hatSupermarktSpalte = datei.hatFotoSpalte = false;
    } else if (datei.artikel.isEmpty()) {
        // The header was valid but every row was skipped; the columns and supermarkets found are
        // kept.
        datei.fehler = ListenLeseFehler::keineGueltigenArtikel;
    }
    return datei;
}

} // namespace korbly
