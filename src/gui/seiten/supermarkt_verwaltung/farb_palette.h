#pragma once

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace korbly {

// One cell of the colour palette: a checkable square in its colour, checked while its colour text is
// the chosen one (a white border and a soft dark shadow). Tooltip and accessible name: the colour text.
class PaletteFeld final : public QAbstractButton
{
    Q_OBJECT

public:
    PaletteFeld(const QString& farbe, QWidget* parent);
    const QString& farbe() const { return _farbe; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _farbe;
};

// The colour grid of the supermarket dialogs: the palette in palette order, 16 cells per row with
// 2-point gaps. Every cell whose colour text equals the chosen one is checked (a grey marks all 15
// cells of that grey). A click or Space chooses a cell's colour; the arrow keys move between cells.
//
// Object names: the cells "farbzelle_0", "farbzelle_1", … in palette order.
class FarbPalette final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spalten = 16;
    static constexpr int zellGroesse = 18;
    static constexpr int abstand = 2;

    FarbPalette(const QStringList& farben, const QString& gewaehlt, QWidget* parent = nullptr);

    QString gewaehlt() const { return _gewaehlt; }
    void setGewaehlt(const QString& farbe);
    const QList<PaletteFeld*>& felder() const { return _felder; }

Q_SIGNALS:
    void gewaehltGeaendert(const QString& farbe);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setzeTabStopp(qsizetype index);

    QList<PaletteFeld*> _felder;
    QString _gewaehlt;
};

} // namespace korbly
