#pragma once

#include "core/exchange/kategorie_csv.h"
#include "core/exchange/liste_csv.h"
#include "core/exchange/liste_import.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace korbly {

// What the export options dialog shows.
struct ListenExportFrage
{
    QList<Supermarkt> supermaerkte; // the block is shown with at least two
    QList<Kategorie> kategorien;    // the block is shown when not empty
    ListenExportOptionen anfang;
};

// A progress dialog with "Abbrechen", shown while a long file is read or applied.
class FortschrittAnzeige
{
public:
    virtual ~FortschrittAnzeige() = default;
    virtual void setzeFortschritt(qint64 erledigt, qint64 gesamt) = 0;
    virtual bool abgebrochen() const = 0;
};

// The questions of the list and category exchange. The GUI answers with real dialogs, tests with
// scripted values. None: the dialog was closed without a choice.
class AustauschPrompts
{
public:
    virtual ~AustauschPrompts() = default;

    // The export options dialog ("Export Optionen").
    virtual QCoro::Task<std::optional<ListenExportOptionen>> exportOptionen(ListenExportFrage frage) = 0;
    // The import options dialog ("Import Optionen").
    virtual QCoro::Task<std::optional<ListenImportOptionen>> importOptionen(ListenImportFrage frage) = 0;
    // The mode dialog ("Import Option") with its text: "Alle ersetzen" or "Hinzufügen".
    virtual QCoro::Task<std::optional<ListenImportModus>> importModus(QString text) = 0;
    // The desktop's save dialog (filter "CSV (*.csv)", starting in the documents folder).
    virtual QCoro::Task<std::optional<QString>> waehleSpeicherPfad(QString titel, QString vorschlag) = 0;
    // The desktop's save dialog for a PDF file (filter "PDF (*.pdf)", starting in the documents folder).
    virtual QCoro::Task<std::optional<QString>> waehlePdfSpeicherPfad(QString titel, QString vorschlag) = 0;
    // The desktop's open dialog for one .csv (or .txt) file.
    virtual QCoro::Task<std::optional<QString>> waehleOeffnenPfad(QString titel) = 0;
    // Shows a progress dialog until the returned object is destroyed.
    virtual std::unique_ptr<FortschrittAnzeige> zeigeFortschritt(QString titel) = 0;
};

} // namespace korbly
