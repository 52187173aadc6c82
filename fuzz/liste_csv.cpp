// Fuzz target: the reader of list CSV files. Any bytes must give articles or a reason, never a crash,
// a hang or unbounded memory. The rows read must write back to a text that reads as the same rows, and
// the articles read, written back as a list file, must read again as the same articles.

#include "fuzz_hilfen.h"

#include "core/exchange/liste_csv.h"

#include <QHash>

using namespace korbly;

namespace {

QString zeigen(const QList<ImportArtikel>& liste)
{
    QString s;
    for (const ImportArtikel& a : liste) {
        s += a.name + u'|' + a.kategorie + u'|' + a.supermarkt + u'|' + QString::number(a.anzahl) + u'|'
            + (a.menge ? csv::zahlText(*a.menge) : QStringLiteral("-")) + u'|'
            + (a.einheit ? bezeichner(*a.einheit) : QStringLiteral("-")) + u'|'
            + (a.preis ? csv::zahlText(*a.preis) : QStringLiteral("-")) + u'|' + a.bemerkung.value_or(QStringLiteral("-"))
            + u'|' + (a.istErledigt ? u'J' : u'N') + u'|' + a.farbe.value_or(QStringLiteral("-")) + u'|'
            + a.fotoBase64.value_or(QStringLiteral("-"));
        if (a.nameTranslations)
            for (auto it = a.nameTranslations->cbegin(); it != a.nameTranslations->cend(); ++it)
                s += u' ' + it.key() + u'=' + it.value();
        s += u'\n';
    }
    return s;
}

// The rows of the CSV text rules: what is read writes back to a text that reads as the same rows
// (a blank last row cannot be told from a line break at the end).
void pruefeZeilen(const QByteArray& text)
{
    const csv::LeseErgebnis r = csv::lese(text);
    if (r.fehler != csv::LeseFehler::keiner) {
        if (!r.zeilen.isEmpty())
            fuzz::abweichung("rows beside an error", text);
        return;
    }
    for (const csv::Zeile& z : r.zeilen)
        if (z.isEmpty())
            fuzz::abweichung("a row without cells", text);
    if (!r.zeilen.isEmpty() && r.zeilen.last() == csv::Zeile{QString()})
        return;
    const QByteArray wieder = csv::schreibe(r.zeilen);
    const csv::LeseErgebnis r2 = csv::lese(wieder);
    if (r2.fehler != csv::LeseFehler::keiner || r2.zeilen != r.zeilen)
        fuzz::abweichung("the rows written back read differently", text, QString::fromUtf8(wieder));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    fuzz::einrichten();
    const QByteArray text = fuzz::eingabe(daten, groesse);
    pruefeZeilen(text);

    const ListenDatei datei = leseListenDatei(text);
    if (datei.fehler != ListenLeseFehler::keiner) {
        if (!datei.artikel.isEmpty())
            fuzz::abweichung("articles beside an error", text);
        return 0;
    }
    if (datei.artikel.isEmpty())
        fuzz::abweichung("no articles and no error", text);

    // Written back as the stored lists of one supermarket per Supermarkt cell, in first-seen order.
    QStringList maerkte;
    QHash<QString, QList<RavivavIvez>> listen;
    QHash<QString, QByteArray> fotos;
    QHash<QString, QList<ImportArtikel>> erwartetJeMarkt;
    qsizetype nummer = 0;
    for (const ImportArtikel& a : datei.artikel) {
        if (a.name.isEmpty() || a.name != a.name.trimmed() || a.kategorie.isEmpty())
            fuzz::abweichung("an article name or category breaks the reading rules", text, zeigen({a}));
        if (!listen.contains(a.supermarkt))
            maerkte.append(a.supermarkt);
        RavivavIvez r;
        r.id = QString::number(nummer++);
        r.name = a.name;
        r.nameTranslations = a.nameTranslations;
        r.kategorie = a.kategorie;
        r.anzahl = a.anzahl;
        r.menge = a.menge;
        r.einheit = a.einheit;
        r.preis = a.preis;
        r.bemerkung = a.bemerkung;
        r.istErledigt = a.istErledigt;
        r.farbe = a.farbe;

        ImportArtikel soll = a;
        // The file's layout always has every name column: German is the name itself.
        QMap<QString, QString> namen{{QStringLiteral("de"), a.name}};
        if (a.nameTranslations)
            for (auto it = a.nameTranslations->cbegin(); it != a.nameTranslations->cend(); ++it)
                if (it.key() != QLatin1StringView("de"))
                    namen.insert(it.key(), it.value());
        soll.nameTranslations = namen;
        if (a.fotoBase64) {
            if (istEingebettetesBild(*a.fotoBase64)) {
                r.fotoPath = *a.fotoBase64;
            } else {
                // A photo file holds the decoded bytes; the file gets their Base64 text.
                const QString pfad = QStringLiteral("/fotos/") + QString::number(fotos.size());
                const QByteArray bytes = QByteArray::fromBase64(a.fotoBase64->toLatin1());
                fotos.insert(pfad, bytes);
                r.fotoPath = pfad;
                soll.fotoBase64 = bytes.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromLatin1(bytes.toBase64()));
            }
        }
        listen[a.supermarkt].append(r);
        erwartetJeMarkt[a.supermarkt].append(soll);
    }
    QList<ImportArtikel> erwartet;
    ListenExportDaten export_;
    for (qsizetype i = 0; i < maerkte.size(); ++i) {
        Supermarkt s;
        s.id = QStringLiteral("m") + QString::number(i);
        s.name = maerkte[i];
        s.farbe = QStringLiteral("#1976D2");
        export_.supermaerkte.append(s);
        erwartet += erwartetJeMarkt.value(maerkte[i]);
    }
    export_.gespeicherteListe = [&](const QString& id) { return listen.value(maerkte[id.mid(1).toInt()]); };
    export_.leseFoto = [&](const QString& pfad) { return fotos.value(pfad); };
    ListenExportOptionen optionen;
    optionen.kategorieModus = QStringLiteral("einzelne");
    optionen.bilder = true;
    const QByteArray geschrieben = baueListenExport(export_, optionen).text;
    const ListenDatei wieder = leseListenDatei(geschrieben);
    if (wieder.fehler != ListenLeseFehler::keiner)
        fuzz::abweichung("the articles written back cannot be read", text, QString::fromUtf8(geschrieben));
    if (wieder.artikel != erwartet)
        fuzz::abweichung("the articles written back read differently", text,
                         zeigen(erwartet) + QStringLiteral("---\n") + zeigen(wieder.artikel));
    if (wieder.gefundeneSupermaerkte != datei.gefundeneSupermaerkte)
        fuzz::abweichung("the supermarkets found differ", text, datei.gefundeneSupermaerkte.join(u'\n'));
    return 0;
}
