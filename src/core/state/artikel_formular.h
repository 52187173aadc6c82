#pragma once

#include "core/models/enums/mengeneinheit.h"
#include "core/models/korbly_item.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace korbly {

// What the add-article page hands back: the new article (not yet in any list) and whether its name
// shall also become a standard product of its category.
struct ArtikelHinzufuegenResult
{
    RavivavIvez artikel;
    bool alsStandardprodukt = false;
};

// The fields of the article form (add and edit page) as the user left them.
struct ArtikelFormular
{
    QString name; // the German name
    // The names in the other data languages, language code → text, in the order of the languages.
    QList<std::pair<QString, QString>> namen;
    QString bemerkung;
    QString anzahl = QStringLiteral("1");
    QString preis;
    QString menge;
    std::optional<QString> kategorie;
    std::optional<Mengeneinheit> einheit;
};

// Why a form could not be saved; the interface text key of its message.
enum class FormularFehler {
    keiner,
    nameFehlt,           // "artikel_name_fehlt"
    kategorieFehlt,      // "kategorie_fehlt"
    fotoNichtGespeichert, // "foto_nicht_gespeichert"
    listeNichtGeschrieben, // "liste_nicht_geschrieben"
    artikelNichtGespeichert, // "artikel_nicht_gespeichert": the list was not stored
    kopieNichtGeschrieben,   // "kopie_nicht_geschrieben": stored, but a copy of the list was not written
};
QString meldungsSchluessel(FormularFehler fehler);

// The other-language names that hold text after trimming, trimmed, in the form's order.
QList<std::pair<QString, QString>> gesammelteNamen(const ArtikelFormular& formular);
// Those names as the article's translation map; none when there are none.
std::optional<QMap<QString, QString>> alsUebersetzungen(const QList<std::pair<QString, QString>>& namen);
// Puts `artikel` in place of every article of the list with its id; false when none has it.
bool ersetzeArtikel(QList<RavivavIvez>& liste, const RavivavIvez& artikel);
// The same, and appends it when none has it.
void ersetzeOderHaengeAn(QList<RavivavIvez>& liste, const RavivavIvez& artikel);

// A count text read as a whole number; 1 where it is not one.
qint64 leseAnzahl(const QString& text);
// A number in the shortest decimal form with a dot ("2.0", "1.49"); empty for none.
QString zahlAlsText(const std::optional<double>& zahl);

// The user's documents folder, where photos and the article file are kept.
QString dokumenteOrdner();
// Stores a picked image unchanged as "foto_<milliseconds>.jpg" in the documents folder (created when
// missing) and answers its full path; none when it cannot be written. An existing file is never
// replaced: the next free millisecond is taken.
std::optional<QString> _fotoSpeichern(const QByteArray& bild);
// Deletes the file at the path if there is one; errors are ignored.
void _fotoLoeschen(const QString& pfad);

// The add page's save: validates the form, stores a picked photo and builds the article (a
// millisecond id that the receiver replaces). Answers the result, or the reason it was not built.
struct HinzufuegenErgebnis
{
    std::optional<ArtikelHinzufuegenResult> result;
    FormularFehler fehler = FormularFehler::keiner;
};
HinzufuegenErgebnis artikelAusFormular(const ArtikelFormular& formular, const std::optional<QByteArray>& foto,
                                       bool alsStandardprodukt);

} // namespace korbly
