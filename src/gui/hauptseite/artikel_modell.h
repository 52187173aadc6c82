#pragma once

// The list model of a category block's rows.

#include "gui/hauptseite/artikel_zeile.h"

#include <QAbstractListModel>
#include <QList>

namespace korbly {

class ArtikelModell final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Rolle {
        IdRolle = Qt::UserRole + 1,
        DetailsRolle, // QStringList: the lines below the title
        AufgeklapptRolle, // bool
        AusgewaehltRolle, // bool
        FotoRolle, // bool: a thumbnail is shown
    };

    explicit ArtikelModell(ZeilenArt art, QObject* parent = nullptr);

    ZeilenArt art() const { return _art; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const ArtikelZeile& zeile(int row) const { return _zeilen.at(row); }
    const QList<ArtikelZeile>& zeilen() const { return _zeilen; }
    // The row of an id; -1 when it has none.
    int zeileVon(const QString& id) const;

    // Takes the rows. Rows whose id stays keep their model index (changed texts are a dataChanged);
    // only rows that came, went or moved are inserted, removed or moved. A big reshuffle resets.
    void setZeilen(const QList<ArtikelZeile>& neu);
    void setzeZeile(int row, const ArtikelZeile& zeile);
    void einfuegen(int row, const ArtikelZeile& zeile);
    // Adds rows at the end (one insertion).
    void anhaengen(const QList<ArtikelZeile>& zeilen);
    void entfernen(int row);

private:
    void ersetzen(int row, const ArtikelZeile& zeile);

    ZeilenArt _art;
    QList<ArtikelZeile> _zeilen;
};

} // namespace korbly
