#pragma once

#include <QListWidget>

#include <functional>

class QMenu;

namespace korbly {

// A list whose rows the user reorders: by drag and drop, by Alt+Up and Alt+Down, and by "Nach oben"
// and "Nach unten" in the context menu. The list moves nothing itself: it reports the wish
// (`verschieben`), the owner changes its data and fills the list anew.
//
// Enter and F2 ask to edit the current row, Delete to delete it (when the owner listens).
// Object names of the context menu: "reihenfolge_menue", its actions "nach_oben", "nach_unten".
class ReihenfolgeListe : public QListWidget
{
    Q_OBJECT

public:
    // The MIME type of a dragged row: "<this list's address>:<row>", so that only drags of this list's
    // own rows are dropped on it.
    static inline const QString zeilenFormat = QStringLiteral("application/x-korbly-reihenfolge");

    explicit ReihenfolgeListe(QWidget* parent = nullptr);

    // Further entries of the context menu for a row (edit, delete, …), added after the two moves.
    void setMenueErgaenzung(std::function<void(QMenu&, int zeile)> ergaenzung);

    // The drop position (0 … count) of a point in the viewport: before the row under it when in its
    // upper half, after it when in its lower half; the end below the last row.
    int ablagePosition(const QPoint& punkt) const;

Q_SIGNALS:
    // The row `alt` is to go to the drop position `neu` (0 … count; the moved row's own place is
    // counted before it is taken out).
    void verschieben(int alt, int neu);
    void bearbeiten(int zeile);
    void loeschen(int zeile);

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The dragged row of a drag's data; -1 when it is no row of this list.
    int gezogeneZeile(const QMimeData* daten) const;
    void nachOben(int zeile);
    void nachUnten(int zeile);

    std::function<void(QMenu&, int)> _ergaenzung;
};

} // namespace korbly
