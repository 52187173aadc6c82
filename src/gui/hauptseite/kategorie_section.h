#pragma once

#include "core/models/kategorie.h"
#include "core/models/korbly_item.h"

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace korbly {

// What the main page hands a category block on every redraw.
struct KategorieSectionDaten
{
    Kategorie kategorie;
    QList<RavivavIvez> artikel; // the category's articles of the current list, in display order
    QColor farbe;               // the page colour
    bool auswahlModus = false;
    QSet<QString> ausgewaehlteArtikel;
    bool nurNichtErledigte = false; // the page filter shows only open articles
    bool produktChipsAnzeigen = true;
};

// One category's block on the main page: a header (icon, name, count badge, subtotal, edit and
// delete buttons, tap to collapse), the standard products as quick-add chips, the open articles as
// a drag-reorder list and the done articles in a collapsible sub-block.
//
// The block changes no data: every user action is a signal; the main page changes the list, saves
// it and hands the block its new data. Rows are items of list views (not one widget per row), so a
// block with thousands of articles stays light; `aktualisiereArtikel` updates one row in place.
//
// Desktop forms of the touch gestures: dragging a row or chip to the left past a threshold deletes
// it (a red background with a delete icon follows the pointer); dragging a row by its handle
// reorders it. Keyboard: Space toggles done, Delete deletes, Enter opens or closes the row's
// controls, + and - change the count, E edits.
class KategorieSection : public QFrame
{
    Q_OBJECT

public:
    explicit KategorieSection(QWidget* parent = nullptr);
    ~KategorieSection() override;

    // Takes new inputs. Rows of articles that are still there keep their open/closed state; the
    // block's own expanded state and the done sub-block's open state are kept.
    void setDaten(const KategorieSectionDaten& daten);
    const KategorieSectionDaten& daten() const;

    // Filling in steps, for long lists at start: takes the inputs like setDaten, but builds rows
    // only for the first articles, as many as fill `hoehe` pixels of shown rows; the header, the
    // counts and the chips are complete at once. Answers the height of the rows built (at most a
    // little over `hoehe`). The rows are added in list order, so the rows built are always the top
    // ones of both groups. Any action on the block (its rows, keys, focus, opening the done rows)
    // and any new data complete it first.
    int setDatenTeilweise(const KategorieSectionDaten& daten, int hoehe);
    // Whether every article of the block has its row.
    bool istVollstaendig() const;
    // Builds the rows of up to `anzahl` more articles; true when the block is complete then.
    bool fuelleWeiter(int anzahl);
    // Builds all remaining rows.
    void vervollstaendigen();

    // One article of this category changed (done flag, count, colour, selection): updates its row,
    // moving it between the open rows and the done block when its done flag changed, and the header.
    // An id not in the block is added at the end of its group.
    void aktualisiereArtikel(const RavivavIvez& artikel, const QSet<QString>& ausgewaehlteArtikel);

    bool istAufgeklappt() const;
    void setAufgeklappt(bool aufgeklappt);

    // The category's icon: its chosen code point, or the icon of its display name in German or
    // Polish, or a shopping bag.
    static QIcon kategorieIcon(const Kategorie& kategorie, const QColor& farbe, int pixelSize = 24);
    // The code point of that icon in the Material Icons font.
    static char32_t kategorieIconZeichen(const Kategorie& kategorie);

Q_SIGNALS:
    void erledigtUmschalten(const QString& artikelId);
    void loeschen(const QString& artikelId);
    void anzahlAendern(const QString& artikelId, qint64 differenz);
    void bearbeiten(const QString& artikelId);
    void farbeAendern(const QString& artikelId);
    void produktHinzufuegen(const QString& produktName);
    void produktEntfernen(const QString& produktName);
    void kategorieBearbeiten();
    void kategorieLoeschen();
    void auswahlUmschalten(const QString& artikelId);
    void reihenfolgeAendern(int alterIndex, int neuerIndex);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace korbly
