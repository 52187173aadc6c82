/*
 * Helpers shared by the add and edit article pages: message keys for FormularFehler, the collected
 * other-language names and their translation map, replacing an article in a list by id, reading
 * and showing numbers, and storing and deleting photo files in the documents folder.
 * artikelAusFormular combines them for the add page. It checks name and category first, then
 * parses price and amount, stores a picked photo, and only after that builds the article, so a
 * form rejected by those checks writes no file.
 */
#include "core/state/artikel_formular.h"

#include "core/models/json.h"
#include "core/text/form_eingabe.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace korbly {

QString meldungsSchluessel(FormularFehler fehler)
{
    switch (fehler) {
    case FormularFehler::keiner:
        return {};
    case FormularFehler::nameFehlt:
        return QStringLiteral("artikel_name_fehlt");
    case FormularFehler::kategorieFehlt:
        return QStringLiteral("kategorie_fehlt");
    case FormularFehler::fotoNichtGespeichert:
        return QStringLiteral("foto_nicht_gespeichert");
    case FormularFehler::listeNichtGeschrieben:
        return QStringLiteral("liste_nicht_geschrieben");
    case FormularFehler::artikelNichtGespeichert:
        return QStringLiteral("artikel_nicht_gespeichert");
    case FormularFehler::kopieNichtGeschrieben:
        return QStringLiteral("kopie_nicht_geschrieben");
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer;
    // it answers empty, like keiner.
    return {};
}

QList<std::pair<QString, QString>> gesammelteNamen(const ArtikelFormular& formular)
{
    QList<std::pair<QString, QString>> namen;
    // Blank entries are dropped; the order and any repeated language codes are kept.
    for (const auto& [sprache, text] : formular.namen) {
        const QString t = text.trimmed();
        if (!t.isEmpty())
            namen.append({sprache, t});
    }
    return namen;
}

std::optional<QMap<QString, QString>> alsUebersetzungen(const QList<std::pair<QString, QString>>& namen)
{
    if (namen.isEmpty())
        return std::nullopt;
    QMap<QString, QString> karte;
    // A language given twice keeps its last text, because insert replaces an existing key.
    for (const auto& [sprache, text] : namen)
        karte.insert(sprache, text);
    return karte;
}

bool ersetzeArtikel(QList<RavivavIvez>& liste, const RavivavIvez& artikel)
{
    bool gefunden = false;
    for (RavivavIvez& a : liste) {
        if (a.id == artikel.id) {
            a = artikel;
            gefunden = true;
        }
    }
    return gefunden;
}

void ersetzeOderHaengeAn(QList<RavivavIvez>& liste, const RavivavIvez& artikel)
{
    if (!ersetzeArtikel(liste, artikel))
        liste.append(artikel);
}

qint64 leseAnzahl(const QString& text)
{
    bool ok = false;
    // The text is trimmed first, so " 3 " gives 3 and "-2" gives -2, while "", "abc" and "2.5"
    // give 1.
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 1;
}

QString zahlAlsText(const std::optional<double>& zahl)
{
    if (!zahl)
        return {};
    return QString::fromStdString(Json(*zahl).dump());
}

QString dokumenteOrdner()
{
    // Qt answers empty text when no documents location can be determined; _fotoSpeichern checks
    // for that.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

std::optional<QString> _fotoSpeichern(const QByteArray& bild)
{
    const QString ordner = dokumenteOrdner();
    if (ordner.isEmpty() || !QDir().mkpath(ordner))
        return std::nullopt;
    // Tries start at the current millisecond and go up by one per taken name, at most 1000 times.
    // If foto_5000.jpg exists, foto_5001.jpg is tried next.
    qint64 ms = QDateTime::currentMSecsSinceEpoch();
    for (int versuch = 0; versuch < 1000; ++versuch, ++ms) {
        const QString pfad = ordner + QLatin1Char('/') + QStringLiteral("foto_") + QString::number(ms) + QStringLiteral(".jpg");
        QFile datei(pfad);
        // NewOnly: a photo taken in the same millisecond is never replaced.
        if (!datei.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // An existing file means the name is taken, so the next one is tried; any other open
            // failure, such as a folder without write permission, ends at once.
            if (datei.exists())
                continue;
            return std::nullopt;
        }
        // A partial write is removed so that no truncated photo remains.
        if (datei.write(bild) != bild.size() || !datei.flush()) {
            datei.close();
            datei.remove();
            return std::nullopt;
        }
        datei.close();
        return pfad;
    }
    // All 1000 names were taken.
    return std::nullopt;
}

void _fotoLoeschen(const QString& pfad)
{
    if (!pfad.isEmpty() && QFileInfo::exists(pfad))
        QFile::remove(pfad);
}

HinzufuegenErgebnis artikelAusFormular(const ArtikelFormular& formular, const std::optional<QByteArray>& foto,
                                       bool alsStandardprodukt)
{
    const QString name = formular.name.trimmed();
    // Unlike the edit page's save, a German name is required here; other-language names alone are
    // not enough.
    if (name.isEmpty())
        return {std::nullopt, FormularFehler::nameFehlt};
    if (!formular.kategorie)
        return {std::nullopt, FormularFehler::kategorieFehlt};

    const auto namen = gesammelteNamen(formular);
    const std::optional<double> preis = leseDezimalzahl(parseGermanDouble(formular.preis));
    // The amount field may also carry a unit word, which parseMengeMitEinheit separates from the
    // number.
    const MengeMitEinheit menge = parseMengeMitEinheit(formular.menge);

    std::optional<QString> fotoPfad;
    if (foto) {
        fotoPfad = _fotoSpeichern(*foto);
        if (!fotoPfad)
            return {std::nullopt, FormularFehler::fotoNichtGespeichert};
    }

    RavivavIvez a;
    a.id = QString::number(QDateTime::currentMSecsSinceEpoch());
    a.name = name;
    a.nameTranslations = alsUebersetzungen(namen);
    const QString bemerkung = formular.bemerkung.trimmed();
    if (!bemerkung.isEmpty())
        a.bemerkung = bemerkung;
    a.anzahl = leseAnzahl(formular.anzahl);
    a.istErledigt = false;
    a.kategorie = formular.kategorie;
    a.menge = menge.menge;
    // A unit chosen in the drop-down stands; a unit word in the amount field fills only an empty one.
    a.einheit = formular.einheit ? formular.einheit : menge.einheit;
    a.preis = preis;
    a.fotoPath = fotoPfad;
    return {ArtikelHinzufuegenResult{a, alsStandardprodukt}, FormularFehler::keiner};
}

} // namespace korbly
