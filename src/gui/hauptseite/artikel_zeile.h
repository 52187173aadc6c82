#pragma once

// One article row of a category block as shown: its display texts (worked out once when the data
// is set) and its photo thumbnail.

#include "core/models/korbly_item.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace korbly {

// Open rows (drag handle, count buttons) or rows of the done block.
enum class ZeilenArt { offen, erledigt };

// The parts of a row the user can act on.
enum class ZeilenBereich {
    keiner,
    zeile, // anywhere else on the row: opens or closes its controls
    foto, // the thumbnail: full-screen photo
    griff, // the drag handle
    erledigtBox, // the done box
    farbe, // the colour swatch
    auswahl, // the selection box (selection mode)
    bearbeiten, // control line: edit
    farbeKnopf, // control line of done rows: colour
    loeschen, // control line: delete
    minus, // control line of open rows: count − 1
    anzahl, // control line: the count, opens the count picker
    plus, // control line of open rows: count + 1
};

// One row as shown. The texts are built when the row's data is set, so painting never translates.
struct ArtikelZeile
{
    RavivavIvez artikel;
    QString titel; // open: "3 x Milch"; done: "Milch"
    QStringList details; // the lines below the title
    QString endText; // done rows outside selection mode: "3x"
    QString zugaenglich; // what a screen reader says about the row
    QColor farbe; // the article's colour; invalid without one
    QPixmap vorschau; // the photo's thumbnail; null without a photo that can be shown
    bool fotoDatei = false; // the photo is a file (looked at again with new data) rather than embedded
    bool ausgewaehlt = false;
    bool aufgeklappt = false;
};

// Builds a row for an article. The photo is taken from `vorher` when it shows the same photo,
// otherwise from the thumbnail cache.
ArtikelZeile baueArtikelZeile(const RavivavIvez& artikel, ZeilenArt art, bool ausgewaehlt, bool aufgeklappt,
    const ArtikelZeile* vorher = nullptr);

// The photo of an article: the embedded image or the file's image; null when there is none.
QImage fotoBild(const QString& fotoPath);
// Its square thumbnail as the rows show it, sharp at twice the size. Decoded thumbnails are kept by
// photo reference (a file only while it exists), so a photo is decoded once. `istDatei` tells
// whether the reference is a file path rather than an embedded image.
QPixmap fotoVorschau(const QString& fotoPath, bool* istDatei = nullptr);

} // namespace korbly
