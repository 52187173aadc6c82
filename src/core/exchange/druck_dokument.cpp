/*
 * Turns a DruckDokument into plain text lines, into HTML and into pages on a printer or PDF
 * writer. druckZeile builds one article line from an article, using zeilenMenge for title and
 * amount and the translated name. druckTextZeilen and druckHtml walk the same structure in the
 * same order: title, date, then either the empty text or each block with its heading and lines,
 * then the total when there is one. druckeAuf lays druckHtml's output out on a paged device, and
 * druckPdf runs druckeAuf on a PDF writer that writes into a byte array in memory.
 */
#include "core/exchange/druck_dokument.h"

#include "core/models/zeilen_menge.h"
#include "core/text/ui_uebersetzer.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QTextDocument>

namespace korbly {

namespace {

// The empty ballot box that starts every article line, in the text lines as well as in the first
// HTML column.
const QString kastchen = QStringLiteral("\u2610");
const QString trenner = QStringLiteral(" \u00B7 "); // " · "

// Escapes markup characters; every document text put into druckHtml goes through it, so a name
// such as "<b>" prints as written.
QString html(const QString& text)
{
    return text.toHtmlEscaped();
}

// Amount, price and remark in this order, empty ones left out: menge "1.50 kg", no price,
// bemerkung "bio" gives ["1.50 kg", "bio"].
QStringList details(const DruckZeile& zeile)
{
    QStringList teile;
    for (const QString& teil : {zeile.menge, zeile.preis, zeile.bemerkung})
        if (!teil.isEmpty())
            teile << teil;
    return teile;
}

} // namespace

// A price is set only when present and not 0, so a price of 0 leaves preis empty; the remark is
// trimmed, and a remark of only spaces becomes empty.
DruckZeile druckZeile(const RavivavIvez& artikel)
{
    const ZeilenMenge m = zeilenMenge(artikel, UiUebersetzer::translateArticle(artikel.name, artikel.nameTranslations));
    DruckZeile z;
    z.titel = m.titel;
    z.menge = m.menge;
    if (artikel.preis && *artikel.preis != 0)
        z.preis = artikel.preisString();
    if (artikel.bemerkung)
        z.bemerkung = artikel.bemerkung->trimmed();
    return z;
}

// An empty line stands before each block heading, before the empty text and before the total; an
// article line reads like "☐ 2 x Milch · 1.50 kg · 1,20 €".
QStringList druckTextZeilen(const DruckDokument& dokument)
{
    QStringList zeilen {dokument.titel, dokument.datum};
    if (dokument.bloecke.isEmpty())
        zeilen << QString() << dokument.leerText;
    for (const DruckBlock& block : dokument.bloecke) {
        zeilen << QString() << block.ueberschrift;
        for (const DruckZeile& z : block.zeilen) {
            QStringList teile {z.titel};
            teile << details(z);
            zeilen << kastchen + QLatin1Char(' ') + teile.join(trenner);
        }
    }
    if (!dokument.gesamt.isEmpty())
        zeilen << QString() << dokument.gesamt;
    return zeilen;
}

QString druckHtml(const DruckDokument& dokument)
{
    // QTextDocument understands a small part of HTML and CSS: tables, cell padding and borders,
    // colours, font sizes in points. A block is one table whose header row is its heading with a
    // rule below, so a block that runs over a page break shows its heading again on the next page.
    QString h;
    h += QStringLiteral("<html><body style=\"font-size: 10.5pt; color: #212121;\">");
    h += QStringLiteral("<p style=\"font-size: 20pt; font-weight: bold; margin: 0;\">%1</p>").arg(html(dokument.titel));
    h += QStringLiteral("<p style=\"font-size: 10pt; color: #616161; margin-top: 2pt; margin-bottom: 10pt;\">%1</p>")
             .arg(html(dokument.datum));
    if (dokument.bloecke.isEmpty())
        h += QStringLiteral("<p style=\"margin-top: 12pt;\">%1</p>").arg(html(dokument.leerText));
    for (const DruckBlock& block : dokument.bloecke) {
        // Room above the heading (a table's own margins and the padding of its cells are not kept).
        h += QStringLiteral("<p style=\"font-size: 8pt; margin: 0;\">&nbsp;</p>");
        h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" "
                            "style=\"border-collapse: collapse;\">");
        h += QStringLiteral("<thead><tr><td colspan=\"3\" style=\"font-size: 13pt; font-weight: bold; "
                            "border-bottom: 1.5pt solid #9E9E9E;\">%1</td></tr></thead>")
                 .arg(html(block.ueberschrift));
        for (const DruckZeile& z : block.zeilen) {
            h += QStringLiteral("<tr>");
            h += QStringLiteral("<td width=\"6%\" valign=\"top\" style=\"font-size: 12pt; padding-top: 4pt;\">%1</td>")
                     .arg(kastchen);
            h += QStringLiteral("<td width=\"64%\" valign=\"top\" style=\"padding-top: 5pt;\">%1").arg(html(z.titel));
            // Escaping comes before the newlines become <br/>; escaping afterwards would print the
            // tags as text.
            if (!z.bemerkung.isEmpty())
                h += QStringLiteral("<br/><span style=\"font-size: 9pt; color: #616161;\">%1</span>")
                         .arg(html(z.bemerkung).replace(QLatin1Char('\n'), QStringLiteral("<br/>")));
            h += QStringLiteral("</td>");
            // Amount and price joined with the escaped " · "; when both are empty the right cell
            // stays empty but is still written, keeping three cells per row.
            QStringList rechts;
            for (const QString& teil : {z.menge, z.preis})
                if (!teil.isEmpty())
                    rechts << html(teil);
            h += QStringLiteral("<td width=\"30%\" valign=\"top\" align=\"right\" style=\"padding-top: 5pt; color: #424242;\">"
                                "%1</td>")
                     .arg(rechts.join(html(trenner)));
            h += QStringLiteral("</tr>");
        }
        h += QStringLiteral("</table>");
    }
    if (!dokument.gesamt.isEmpty())
        h += QStringLiteral("<p style=\"font-size: 8pt; margin: 0;\">&nbsp;</p>"
                            "<p align=\"right\" style=\"margin: 0; font-size: 12pt; font-weight: bold;\">%1</p>")
                 .arg(html(dokument.gesamt));
    h += QStringLiteral("</body></html>");
    return h;
}

void druckeAuf(const DruckDokument& dokument, QPagedPaintDevice& geraet)
{
    // The margins are set before width() and height() are read below, which give the page size the
    // text is broken into.
    geraet.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    QTextDocument text;
    // Laid out for the device itself, one page of the document being the printable part of a sheet:
    // the text is measured at the device's resolution and breaks into pages where the sheet ends.
    text.documentLayout()->setPaintDevice(&geraet);
    // With no document margin of its own, only the device's 20 mm margins frame the text.
    text.setDocumentMargin(0);
    QFont schrift(QStringLiteral("DejaVu Sans"));
    schrift.setPointSizeF(10.5);
    text.setDefaultFont(schrift);
    text.setHtml(druckHtml(dokument));
    // The page size is set from the device after the HTML, so the text breaks into pages exactly
    // where the device's printable area ends.
    text.setPageSize(QSizeF(geraet.width(), geraet.height()));
    text.print(&geraet);
}

QByteArray druckPdf(const DruckDokument& dokument)
{
    QByteArray bytes;
    {
        QBuffer puffer(&bytes);
        puffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&puffer);
        // The layout measures text at the device's resolution, so this is the resolution the PDF's
        // line and page breaks are computed at.
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setTitle(dokument.titel + QLatin1Char(' ') + dokument.datum);
        pdf.setCreator(QStringLiteral("korbly"));
        druckeAuf(dokument, pdf);
    } // the writer finishes the file when it goes
    return bytes;
}

// Slashes, backslashes, colons and control characters become "_", then leading dots are removed:
// "../Aldi: Nord" becomes "_Aldi_ Nord", then a space and the date; a name that is blank or only
// dots gives the date alone.
QString druckPdfName(const QString& supermarkt, const QString& isoDatum)
{
    QString name = supermarkt.trimmed();
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        return isoDatum + QStringLiteral(".pdf");
    return name + QLatin1Char(' ') + isoDatum + QStringLiteral(".pdf");
}

} // namespace korbly
