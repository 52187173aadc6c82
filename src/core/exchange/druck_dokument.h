#pragma once

// The printed shopping list: the current supermarket's open articles in walking order, as the
// printer and the PDF file get them, and as plain text lines.

#include "core/models/korbly_item.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QPagedPaintDevice;
class QTextDocument;

namespace korbly {

// One open article on paper: "2 x Milch", then what the list row shows below its title.
struct DruckZeile
{
    QString titel;     // count and name: "2 x Milch"
    QString menge;     // the amount with its unit ("1.50 kg"), or the unit alone; empty without
    QString preis;     // "1,20 €"; empty without a price (or a price of 0)
    QString bemerkung; // empty without a remark

    bool operator==(const DruckZeile&) const = default;
};

// One category block: its display name and its open articles in the supermarket's order.
struct DruckBlock
{
    QString ueberschrift;
    QList<DruckZeile> zeilen;

    bool operator==(const DruckBlock&) const = default;
};

struct DruckDokument
{
    QString titel;    // the supermarket's name
    QString datum;    // the day of printing in the interface language
    QList<DruckBlock> bloecke;
    QString gesamt;   // the total line as the main page shows it; empty when the page shows none
    QString leerText; // shown instead of the blocks when there is no open article
};

// The line of an open article as the list row shows it (amount or unit, price, remark).
DruckZeile druckZeile(const RavivavIvez& artikel);

// The document as plain text, one line per heading and article; an article line starts with "☐".
QStringList druckTextZeilen(const DruckDokument& dokument);

// The document as HTML for QTextDocument: title, date, one heading and table per block with a box to
// tick in front of each article, the total at the end.
QString druckHtml(const DruckDokument& dokument);

// Lays the document out on the pages of `geraet` (a printer or a PDF writer): A4 margins of 20 mm,
// page numbers at the foot.
void druckeAuf(const DruckDokument& dokument, QPagedPaintDevice& geraet);

// The document as the bytes of an A4 PDF file.
QByteArray druckPdf(const DruckDokument& dokument);

// A file name for the PDF: "<supermarket> <yyyy-MM-dd>.pdf", without characters a file name cannot hold.
QString druckPdfName(const QString& supermarkt, const QString& isoDatum);

} // namespace korbly
