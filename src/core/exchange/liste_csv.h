#pragma once

#include "core/exchange/csv.h"
#include "core/models/kategorie.h"
#include "core/models/korbly_item.h"
#include "core/models/standard_daten.h"
#include "core/models/supermarkt.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korbly {

// The list CSV file: sections "#SUPERMAERKTE", "#KATEGORIEN", "#STANDARDPRODUKTE" (each optional,
// in this order, each followed by one empty row) and "#ARTIKEL" (always, last), each a marker row,
// a header row and data rows, with the CSV text rules of csv.h.

// ---------------------------------------------------------------- export

// The choices of the export dialog. Only the choices of the mode that is shown count: a selection or
// new name entered in mode "einzelne" is dropped when the dialog returns in mode "alle" (see
// bereinigt()).
struct ListenExportOptionen
{
    QString supermarktModus = QStringLiteral("alle"); // "alle" or "einzelne"
    QStringList ausgewaehlteSupermaerkte;              // supermarket ids
    QString neuerSupermarktName;
    QString kategorieModus = QStringLiteral("alle");
    QStringList ausgewaehlteKategorien;                // category names
    QString neuerKategoriename;
    bool standardProdukte = false;
    bool bilder = false;

    // The options with the hidden mode's choices cleared: in mode "alle" no selection and no new name.
    ListenExportOptionen bereinigt() const;
};

// What the export reads.
struct ListenExportDaten
{
    QList<Supermarkt> supermaerkte;
    QList<Kategorie> kategorien;
    StandardProdukte standardProdukte;
    QString aktuelleSupermarktId;
    QList<RavivavIvez> aktuelleListe;
    // The stored list of a supermarket (empty when it has none).
    std::function<QList<RavivavIvez>(const QString& supermarktId)> gespeicherteListe;
    // The bytes of a photo file; empty when missing or unreadable.
    std::function<QByteArray(const QString& pfad)> leseFoto;
};

struct ListenExport
{
    QByteArray text;            // the whole file, UTF-8
    QString vorgeschlagenerName; // "korbly_export.csv" or "<supermarket>_einkauf.csv"
    qsizetype artikel = 0;      // article rows written
};

// Builds the file. An embedded picture (a fotoPath that is Base64 itself) is written as it is.
// The options are taken as bereinigt() gives them.
ListenExport baueListenExport(const ListenExportDaten& daten, const ListenExportOptionen& optionen);

// The header of the article section (14 columns, 15 with "Foto_Base64").
csv::Zeile artikelKopf(bool bilder);
// One row of the article section. `neuerKategoriename` (when not empty) replaces a non-empty
// category; the photo cell is written only with `bilder`.
csv::Zeile artikelZeile(const RavivavIvez& artikel, const QString& supermarkt, const QString& neuerKategoriename,
                        bool bilder, const std::function<QByteArray(const QString& pfad)>& leseFoto);

// ---------------------------------------------------------------- import: reading

// One article row as read, before anything is changed.
struct ImportArtikel
{
    QString name;
    std::optional<QMap<QString, QString>> nameTranslations;
    QString kategorie = QStringLiteral("Sonstiges");
    QString supermarkt;
    qint64 anzahl = 1;
    std::optional<double> menge;
    std::optional<Mengeneinheit> einheit;
    std::optional<double> preis;
    std::optional<QString> bemerkung;
    bool istErledigt = false;
    std::optional<QString> farbe;
    std::optional<QString> fotoBase64;

    bool operator==(const ImportArtikel&) const = default;
};

// A photo cell longer than this (Base64 characters) is dropped when reading.
inline constexpr qsizetype maxFotoBase64Zeichen = 20 * 1024 * 1024;

enum class ListenLeseFehler {
    keiner,
    keinUtf8,            // the file is not UTF-8
    zuGross,             // beyond the size or row bounds
    csvLeer,             // unreadable or fewer than two rows
    keineArtikel,        // no "#ARTIKEL" section or an empty one
    ungueltig,           // no "Name_DE" column
    keineGueltigenArtikel, // no usable article row
};

// A list file read and checked. A row is a section marker only when its first cell is one of the
// four markers (any letter case) and every other cell is empty.
struct ListenDatei
{
    ListenLeseFehler fehler = ListenLeseFehler::keiner;
    // Section rows (header first) by lower-case section name: "supermaerkte", "kategorien",
    // "standardprodukte"; a section absent from the file is absent here.
    QMap<QString, QList<csv::Zeile>> abschnitte;
    QList<ImportArtikel> artikel;
    // Non-empty Supermarkt cells in first-seen order.
    QStringList gefundeneSupermaerkte;
    bool hatSupermarktSpalte = false;
    bool hatFotoSpalte = false;

    bool hat(const QString& abschnitt) const { return abschnitte.contains(abschnitt); }
};

// Reads the bytes of a list file (cells kept as text; Anzahl, Menge and Preis read as numbers; the
// formula guard removed from text cells).
ListenDatei leseListenDatei(QByteArrayView bytes);

} // namespace korbly
