#include "core/exchange/liste_csv.h"

#include <QSet>

#include <array>

namespace korbly {

namespace {

const QString alle = QStringLiteral("alle");

// The four section markers, in file order, and their lower-case section names.
struct Abschnitt
{
    QLatin1StringView marker;
    QLatin1StringView name;
};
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
    static const QStringList s{QStringLiteral("pl"), QStringLiteral("en"), QStringLiteral("cs"), QStringLiteral("nl")};
    return s;
}

QString eintrag(const std::optional<QMap<QString, QString>>& karte, const QString& sprache)
{
    return karte ? karte->value(sprache) : QString();
}

QString listenEintrag(const std::optional<QMap<QString, QStringList>>& karte, const QString& sprache)
{
    if (!karte)
        return {};
    const auto it = karte->constFind(sprache);
    return it == karte->cend() ? QString() : csv::verbinde(*it);
}

// A sanitised file name part: no path separators, control or reserved characters, no leading dot.
QString dateiNamensTeil(const QString& name)
{
    QString s;
    s.reserve(name.size());
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"/\\:*?\"<>|").contains(c))
            s += u'_';
        else
            s += c;
    }
    while (s.startsWith(u'.'))
        s.remove(0, 1);
    s = s.trimmed().left(100);
    return s.isEmpty() ? QStringLiteral("einkauf") : s;
}

// The index of the marker a row is, or -1: its first cell is one of the markers (any letter case)
// and every other cell is empty.
int markerIndex(const csv::Zeile& zeile)
{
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

// Reads a whole integer, optionally signed; none for anything else or beyond 64 bits.
std::optional<qint64> leseGanzzahl(const QString& zelle)
{
    const QString t = zelle.trimmed();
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
    if (bilder)
        kopf.append(QStringLiteral("Foto_Base64"));
    return kopf;
}

csv::Zeile artikelZeile(const RavivavIvez& a, const QString& supermarkt, const QString& neuerKategoriename, bool bilder,
                        const std::function<QByteArray(const QString& pfad)>& leseFoto)
{
    csv::Zeile z;
    z.reserve(bilder ? 15 : 14);
    z.append(csv::schuetze(a.name));
    for (const QString& sprache : uebersetzungsSprachen())
        z.append(csv::schuetze(eintrag(a.nameTranslations, sprache)));
    QString kategorie = a.kategorie.value_or(QString());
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
    auto beginneAbschnitt = [&](const char* marker, const csv::Zeile& kopf) {
        if (!ersterAbschnitt)
            csv::schreibeZeile(out, csv::Zeile{QString()});
        ersterAbschnitt = false;
        csv::schreibeZeile(out, csv::Zeile{QString::fromLatin1(marker)});
        csv::schreibeZeile(out, kopf);
    };

    const bool alleMaerkte = o.supermarktModus == alle;
    const bool maerkteExportiert = alleMaerkte || !o.ausgewaehlteSupermaerkte.isEmpty();
    QList<const Supermarkt*> maerkte;
    for (const Supermarkt& s : daten.supermaerkte)
        if (alleMaerkte || o.ausgewaehlteSupermaerkte.contains(s.id))
            maerkte.append(&s);
    auto marktName = [&](const Supermarkt& s) { return o.neuerSupermarktName.isEmpty() ? s.name : o.neuerSupermarktName; };

    if (maerkteExportiert) {
        beginneAbschnitt("#SUPERMAERKTE",
                         {QStringLiteral("Name"), QStringLiteral("Farbe"), QStringLiteral("KategorieReihenfolge")});
        for (const Supermarkt* s : maerkte)
            csv::schreibeZeile(out, {csv::schuetze(marktName(*s)), csv::schuetze(s->farbe),
                                     csv::schuetze(csv::verbinde(s->kategorieReihenfolge))});
    }

    if (o.kategorieModus == alle || !o.ausgewaehlteKategorien.isEmpty()) {
        csv::Zeile kopf{QStringLiteral("Name_DE"), QStringLiteral("Name_PL"), QStringLiteral("Name_EN"),
                        QStringLiteral("Name_CS"), QStringLiteral("Name_NL"), QStringLiteral("Produkte")};
        for (const QString& sprache : sprachen())
            kopf.append(QStringLiteral("Produkte_") + sprache);
        beginneAbschnitt("#KATEGORIEN", kopf);
        for (const Kategorie& k : daten.kategorien) {
            if (o.kategorieModus != alle && !o.ausgewaehlteKategorien.contains(k.name))
                continue;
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
    csv::LeseErgebnis gelesen = csv::lese(bytes);
    switch (gelesen.fehler) {
    case csv::LeseFehler::keiner:
        break;
    case csv::LeseFehler::keinUtf8:
        datei.fehler = ListenLeseFehler::keinUtf8;
        return datei;
    case csv::LeseFehler::zuGross:
    case csv::LeseFehler::zuVieleZeilen:
        datei.fehler = ListenLeseFehler::zuGross;
        return datei;
    }
    if (gelesen.zeilen.size() < 2) {
        datei.fehler = ListenLeseFehler::csvLeer;
        return datei;
    }

    // Split into sections (each the rows from its marker to the next marker); rows before the first
    // marker are dropped, a repeated marker starts its section afresh.
    struct Bereich
    {
        qsizetype anfang = -1;
        qsizetype ende = -1;
    };
    std::array<Bereich, abschnitte.size()> bereiche;
    Bereich* offen = nullptr;
    const qsizetype zeilenAnzahl = gelesen.zeilen.size();
    for (qsizetype r = 0; r < zeilenAnzahl; ++r) {
        const int m = markerIndex(gelesen.zeilen.at(r));
        if (m < 0)
            continue;
        if (offen)
            offen->ende = r;
        offen = &bereiche[static_cast<size_t>(m)];
        offen->anfang = r + 1;
    }
    if (offen)
        offen->ende = zeilenAnzahl;
    for (size_t i = 0; i < abschnitte.size(); ++i) {
        if (static_cast<int>(i) == artikelAbschnitt || bereiche[i].anfang < 0)
            continue;
        QList<csv::Zeile> teil = gelesen.zeilen.mid(bereiche[i].anfang, bereiche[i].ende - bereiche[i].anfang);
        for (csv::Zeile& zeile : teil)
            for (QString& zelle : zeile)
                zelle = csv::entschuetze(zelle);
        datei.abschnitte.insert(QString(abschnitte[i].name), std::move(teil));
    }

    const Bereich artikelBereich = bereiche[artikelAbschnitt];
    if (artikelBereich.anfang < 0 || artikelBereich.ende <= artikelBereich.anfang) {
        datei.fehler = ListenLeseFehler::keineArtikel;
        return datei;
    }
    const csv::Zeile* zeilen = gelesen.zeilen.constData() + artikelBereich.anfang;
    const qsizetype artikelZeilen = artikelBereich.ende - artikelBereich.anfang;

    enum Spalte { nameDe, namePl, nameEn, nameCs, nameNl, kategorie, supermarkt, anzahl, menge, einheit, preis,
                  bemerkung, erledigt, farbe, foto, spaltenAnzahl };
    static const std::array<QLatin1StringView, spaltenAnzahl> spaltenNamen{
        QLatin1StringView("name_de"), QLatin1StringView("name_pl"), QLatin1StringView("name_en"),
        QLatin1StringView("name_cs"), QLatin1StringView("name_nl"), QLatin1StringView("kategorie"),
        QLatin1StringView("supermarkt"), QLatin1StringView("anzahl"), QLatin1StringView("menge"),
        QLatin1StringView("einheit"), QLatin1StringView("preis"), QLatin1StringView("bemerkung"),
        QLatin1StringView("erledigt"), QLatin1StringView("farbe"), QLatin1StringView("foto_base64")};
    std::array<qsizetype, spaltenAnzahl> pos;
    pos.fill(-1);
    const csv::Zeile& kopf = zeilen[0];
    for (qsizetype i = kopf.size() - 1; i >= 0; --i) {
        const QString klein = kopf[i].toLower();
        for (int s = 0; s < spaltenAnzahl; ++s)
            if (klein == spaltenNamen[static_cast<size_t>(s)])
                pos[static_cast<size_t>(s)] = i;
    }
    if (pos[nameDe] < 0) {
        datei.fehler = ListenLeseFehler::ungueltig;
        return datei;
    }
    datei.hatSupermarktSpalte = pos[supermarkt] >= 0;
    datei.hatFotoSpalte = pos[foto] >= 0;

    QSet<QString> gefunden;
    QString zuletzt;
    datei.artikel.reserve(artikelZeilen - 1);
    const QString sonstiges = QStringLiteral("Sonstiges");
    for (qsizetype r = 1; r < artikelZeilen; ++r) {
        const csv::Zeile& zeile = zeilen[r];
        if (zeile.isEmpty())
            continue;
        auto erreicht = [&](Spalte s) { return pos[s] >= 0 && pos[s] < zeile.size(); };
        // The cell as written (formula guard removed); empty when the row does not reach it.
        auto roh = [&](Spalte s) { return erreicht(s) ? csv::entschuetze(zeile[pos[s]]) : QString(); };
        auto text = [&](Spalte s) { return roh(s).trimmed(); };

        ImportArtikel a;
        const QString deutsch = text(nameDe);
        if (erreicht(nameDe) && deutsch.isEmpty())
            continue;
        if (!erreicht(namePl)) {
            if (!erreicht(nameDe))
                continue;
            a.name = deutsch;
        } else {
            const std::array<QString, 5> namen{deutsch, text(namePl), text(nameEn), text(nameCs), text(nameNl)};
            QMap<QString, QString> uebersetzungen;
            for (size_t s = 0; s < namen.size(); ++s) {
                if (namen[s].isEmpty())
                    continue;
                if (a.name.isEmpty())
                    a.name = namen[s];
                uebersetzungen.insert(sprachen()[static_cast<qsizetype>(s)], namen[s]);
            }
            if (a.name.isEmpty())
                continue;
            a.nameTranslations = std::move(uebersetzungen);
        }
        const QString kat = text(kategorie);
        a.kategorie = kat.isEmpty() ? sonstiges : kat;
        a.supermarkt = text(supermarkt);
        // Rows of one supermarket mostly follow each other: the last name found needs no hash.
        if (!a.supermarkt.isEmpty() && a.supermarkt != zuletzt && !gefunden.contains(a.supermarkt)) {
            gefunden.insert(a.supermarkt);
            datei.gefundeneSupermaerkte.append(a.supermarkt);
        }
        if (!a.supermarkt.isEmpty())
            zuletzt = a.supermarkt;
        a.anzahl = leseGanzzahl(roh(anzahl)).value_or(1);
        a.menge = csv::leseZahl(roh(menge));
        a.preis = csv::leseZahl(roh(preis));
        if (const QString e = roh(einheit); !e.isEmpty())
            a.einheit = mengeneinheitAusBezeichner(e.toLower());
        if (QString b = text(bemerkung); !b.isEmpty())
            a.bemerkung = std::move(b);
        // Only "J" and "A" lower-case to "j" and "a": a comparison ignoring case is the same rule
        // without a lower-case copy of every cell.
        a.istErledigt = roh(erledigt).compare(QLatin1StringView("ja"), Qt::CaseInsensitive) == 0;
        if (QString f = text(farbe); !f.isEmpty())
            a.farbe = std::move(f);
        // The photo is Base64, never guarded.
        if (erreicht(foto)) {
            const QString f = zeile[pos[foto]].trimmed();
            if (!f.isEmpty() && f.size() <= maxFotoBase64Zeichen)
                a.fotoBase64 = f;
        }
        datei.artikel.append(std::move(a));
    }
    if (datei.artikel.isEmpty())
        datei.fehler = ListenLeseFehler::keineGueltigenArtikel;
    return datei;
}

} // namespace korbly
