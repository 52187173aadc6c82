/*
 * Holds a category block's rows as a flat list model and keeps views' indexes stable across
 * updates. data() serves each row's prepared texts and flags by role. setZeilen() compares a new
 * list with the current one by article id and works in order: it removes rows that are gone, moves
 * rows that stay, inserts new rows, and reports changed contents as dataChanged. Rows that stay
 * keep their persistent index. The single-row helpers wrap one insert, remove or replace in the
 * matching model signals.
 */
#include "gui/hauptseite/artikel_modell.h"
#include "gui/hauptseite/zeilen_masse.h"

#include "core/models/farbe.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/material_icons.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QHelpEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace korbly {

using namespace zeilen;

// ---- model ----

ArtikelModell::ArtikelModell(ZeilenArt art, QObject* parent)
    : QAbstractListModel(parent)
    , _art(art)
{
}

int ArtikelModell::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows; a row has no children, as a flat list needs.
    return parent.isValid() ? 0 : static_cast<int>(_zeilen.size());
}

QVariant ArtikelModell::data(const QModelIndex& index, int role) const
{
    // A valid index never has a negative row, so only the upper bound is checked; any unknown role
    // gives an empty QVariant.
    if (!index.isValid() || index.row() >= _zeilen.size())
        return {};
    const ArtikelZeile& z = _zeilen.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return z.titel;
    case Qt::AccessibleTextRole:
        return z.zugaenglich;
    case Qt::AccessibleDescriptionRole:
        // Screen readers get the detail lines as one string: lines "a" and "b" give "a, b".
        return z.details.join(QStringLiteral(", "));
    case IdRolle:
        return z.artikel.id;
    case DetailsRolle:
        return z.details;
    case AufgeklapptRolle:
        return z.aufgeklappt;
    case AusgewaehltRolle:
        return z.ausgewaehlt;
    case FotoRolle:
        return !z.vorschau.isNull();
    default:
        return {};
    }
}

// Linear search; with a repeated id the first row wins.
int ArtikelModell::zeileVon(const QString& id) const
{
    for (int i = 0; i < _zeilen.size(); ++i)
        if (_zeilen.at(i).artikel.id == id)
            return i;
    return -1;
}

namespace {

// Compares only what a row shows: the thumbnail by cacheKey, and of the article only its count.
// Other article fields and fotoDatei are not compared, so a change in them alone emits no
// dataChanged.
bool gleichAngezeigt(const ArtikelZeile& a, const ArtikelZeile& b)
{
    return a.titel == b.titel && a.details == b.details && a.endText == b.endText && a.zugaenglich == b.zugaenglich
        && a.farbe == b.farbe && a.ausgewaehlt == b.ausgewaehlt && a.aufgeklappt == b.aufgeklappt
        && a.vorschau.cacheKey() == b.vorschau.cacheKey() && a.artikel.anzahl == b.artikel.anzahl;
}

} // namespace

void ArtikelModell::ersetzen(int row, const ArtikelZeile& zeile)
{
    const bool geaendert = !gleichAngezeigt(_zeilen.at(row), zeile);
    // The row is stored even when nothing shown changed, so unshown article fields stay current;
    // views repaint only on a visible change.
    _zeilen[row] = zeile;
    if (geaendert) {
        const QModelIndex i = index(row);
        Q_EMIT dataChanged(i, i);
    }
}

void ArtikelModell::setZeilen(const QList<ArtikelZeile>& neu)
{
    // Past this many moves in one call the model resets instead, so a big reshuffle is one reset
    // rather than many moves.
    constexpr int grenzeVerschiebungen = 16;

    // 1. Rows whose id is gone (counted with repeats, should an id occur twice).
    QHash<QString, int> bedarf;
    for (const ArtikelZeile& z : neu)
        ++bedarf[z.artikel.id];
    // behalten[i] is true for an old row that still has an unused occurrence of its id in neu: old
    // [A,A,B] with new [A] keeps only the first A.
    QList<bool> behalten(_zeilen.size(), false);
    for (int i = 0; i < _zeilen.size(); ++i) {
        auto it = bedarf.find(_zeilen.at(i).artikel.id);
        if (it != bedarf.end() && *it > 0) {
            --*it;
            behalten[i] = true;
        }
    }
    // Walks backwards, removing each run of unkept rows in one call so earlier indexes stay valid:
    // keep flags [T,F,F,T,F] remove row 4, then rows 1–2.
    for (int i = static_cast<int>(_zeilen.size()) - 1; i >= 0;) {
        if (behalten.at(i)) {
            --i;
            continue;
        }
        const int ende = i;
        while (i >= 0 && !behalten.at(i))
            --i;
        beginRemoveRows({}, i + 1, ende);
        _zeilen.remove(i + 1, ende - i);
        endRemoveRows();
    }

    // 2. Walk the new order: keep, move up, or insert runs of new rows.
    QHash<QString, int> vorhanden; // old rows not matched yet, by id
    // After step 1 every id left also occurs in neu; vorhanden counts old rows still waiting for
    // their place.
    for (const ArtikelZeile& z : std::as_const(_zeilen))
        ++vorhanden[z.artikel.id];
    int verschiebungen = 0;
    for (int i = 0; i < neu.size();) {
        const QString& id = neu.at(i).artikel.id;
        // The same id is already at i, so the row stays and only its contents are replaced.
        if (i < _zeilen.size() && _zeilen.at(i).artikel.id == id) {
            --vorhanden[id];
            ersetzen(i, neu.at(i));
            ++i;
            continue;
        }
        // An unmatched old row with this id lies further down, because all rows before i are
        // placed, so the search from i+1 always finds it. Old [A,B,C] with new [C,A,B]: C moves
        // from 2 to 0, then A and B match.
        if (vorhanden.value(id) > 0) {
            int j = i + 1;
            while (_zeilen.at(j).artikel.id != id)
                ++j;
            if (++verschiebungen > grenzeVerschiebungen) {
                beginResetModel();
                _zeilen = neu;
                endResetModel();
                return;
            }
            // When moving up, the destination is the row it will sit before, which is i itself.
            beginMoveRows({}, j, j, {}, i);
            _zeilen.move(j, i);
            endMoveRows();
            continue; // now matches at i
        }
        // The row is new: the run extends over following ids with no waiting old row and goes in
        // as one insertion.
        int ende = i + 1;
        while (ende < neu.size() && vorhanden.value(neu.at(ende).artikel.id) == 0)
            ++ende;
        beginInsertRows({}, i, ende - 1);
        for (int k = i; k < ende; ++k)
            _zeilen.insert(k, neu.at(k));
        endInsertRows();
        i = ende;
    }
    // Drops any old rows left past the new length.
    if (_zeilen.size() > neu.size()) {
        beginRemoveRows({}, static_cast<int>(neu.size()), static_cast<int>(_zeilen.size()) - 1);
        _zeilen.resize(neu.size());
        endRemoveRows();
    }
}

void ArtikelModell::setzeZeile(int row, const ArtikelZeile& zeile)
{
    if (row >= 0 && row < _zeilen.size())
        ersetzen(row, zeile);
}

void ArtikelModell::einfuegen(int row, const ArtikelZeile& zeile)
{
    // Out-of-range rows are clamped: -1 inserts at the front, and a row past the end appends.
    row = std::clamp(row, 0, static_cast<int>(_zeilen.size()));
    beginInsertRows({}, row, row);
    _zeilen.insert(row, zeile);
    endInsertRows();
}

void ArtikelModell::anhaengen(const QList<ArtikelZeile>& zeilen)
{
    // Returns before beginInsertRows, whose last row would otherwise come before its first.
    if (zeilen.isEmpty())
        return;
    const int erste = static_cast<int>(_zeilen.size());
    beginInsertRows({}, erste, erste + static_cast<int>(zeilen.size()) - 1);
    _zeilen.append(zeilen);
    endInsertRows();
}

void ArtikelModell::entfernen(int row)
{
    // Out-of-range rows are ignored, as in setzeZeile.
    if (row < 0 || row >= _zeilen.size())
        return;
    beginRemoveRows({}, row, row);
    _zeilen.removeAt(row);
    endRemoveRows();
}

} // namespace korbly
