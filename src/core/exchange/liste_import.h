#pragma once

#include "core/exchange/liste_csv.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korbly {

// The choices of the import options dialog. Only the choices of the mode that is shown count
// (bereinigt()): in mode "alle" the single selections are dropped, in mode "einzelne" the new name.
struct ListenImportOptionen
{
    bool kategorien = false;        // apply the "#KATEGORIEN" section
    bool standardProdukte = false;  // apply the "#STANDARDPRODUKTE" section
    bool supermaerkte = false;      // apply the "#SUPERMAERKTE" section
    QStringList supermaerkteZiel;   // target supermarket names
    bool supermarktImport = false;  // articles are distributed by their Supermarkt cell
    bool bilder = false;            // write the photos
    QString neuerSupermarktName;
    QString neuerKategoriename;
    QString supermarktModus = QStringLiteral("alle");
    QStringList ausgewaehlteSupermaerkte; // names from the file's "#SUPERMAERKTE" section
    QString kategorieModus = QStringLiteral("alle");
    QStringList ausgewaehlteKategorien;   // names from the file's "#KATEGORIEN" section
    // "Alternativ: Alle in diesen Supermarkt": every parsed article goes to this supermarket (by name);
    // empty when not chosen.
    QString alleInSupermarkt;

    ListenImportOptionen bereinigt() const;
};

// What the options dialog shows.
struct ListenImportFrage
{
    qsizetype artikelAnzahl = 0;
    QStringList gefundeneSupermaerkte;  // names in the file
    bool hatSupermaerkte = false;       // the file has a "#SUPERMAERKTE" section
    QStringList dateiKategorien;        // distinct first cells of its "#KATEGORIEN" rows
    bool hatKategorien = false;
    qsizetype standardProdukteAnzahl = 0; // rows of "#STANDARDPRODUKTE" after its header
    bool hatStandardProdukte = false;
    bool hatFotos = false;
    bool supermarktSpalteNutzbar = false;
    QStringList eigeneSupermaerkte;     // names of the user's supermarkets
    ListenImportOptionen anfang;        // the initial choices
};

// The question and initial choices for a read file.
ListenImportFrage importFrage(const ListenDatei& datei, const QStringList& eigeneSupermaerkte,
                              const QString& aktuellerSupermarktName);

enum class ListenImportModus { ersetzen, hinzufuegen };

// The largest photo taken from a file (decoded bytes); a larger one leaves its article without photo.
inline constexpr qsizetype maxFotoBytes = 32 * 1024 * 1024;

// What the import changes.
struct ListenImportDaten
{
    QList<Kategorie> kategorien;
    QList<Supermarkt> supermaerkte;
    StandardProdukte standardProdukte;
    QString aktuelleSupermarktId;
    QList<RavivavIvez> aktuelleListe;
    std::function<QList<RavivavIvez>(const QString& supermarktId)> gespeicherteListe;
    // Writes a decoded photo (at most maxFotoBytes) when it is an image that can be read, and answers
    // its path; none otherwise or on failure.
    std::function<std::optional<QString>(const QByteArray& bild)> schreibeFoto;
};

// The result, to be stored by the caller: nothing is stored by the apply itself.
struct ListenImportErgebnis
{
    QList<Kategorie> kategorien;
    QList<Supermarkt> supermaerkte;
    StandardProdukte standardProdukte;
    // The changed lists by supermarket id (each list emptied at most once per import in "ersetzen").
    QMap<QString, QList<RavivavIvez>> listen;
    qsizetype importiert = 0;
};

// Applies a read file. Pure apart from schreibeFoto; may run off the interface thread. `abgebrochen`
// (optional) is asked before each article is added (so the number of questions tells the progress) and
// once at the end; when it answers true the result is empty and must be dropped.
//
// The single selections of mode "einzelne" restrict which rows of the file's "#SUPERMAERKTE" section
// (ausgewaehlteSupermaerkte) and "#KATEGORIEN" section (ausgewaehlteKategorien, by first cell) are
// applied. "ersetzen" empties each resulting list once, however many targets lead to it.
ListenImportErgebnis wendeListenImportAn(const ListenDatei& datei, const ListenImportOptionen& optionen,
                                         ListenImportModus modus, const ListenImportDaten& daten,
                                         const std::function<bool()>& abgebrochen = {});

} // namespace korbly
