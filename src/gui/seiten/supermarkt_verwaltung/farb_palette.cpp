/*
 * Shows a grid of colour cells and tracks which colour is chosen. Each PaletteFeld is a checkable
 * button that paints its colour, a shadow with a white border when checked, and a dotted frame
 * when focused. FarbPalette makes one cell per colour, laid out in rows of spalten. It keeps the
 * checked states in step with the chosen colour string and reports changes through
 * gewaehltGeaendert. An event filter on every cell keeps a single Tab stop and moves focus with
 * the arrows, Home and End.
 */
#include "gui/seiten/supermarkt_verwaltung/farb_palette.h"

#include "core/models/farbe.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>

namespace korbly {

PaletteFeld::PaletteFeld(const QString& farbe, QWidget* parent)
    : QAbstractButton(parent)
    , _farbe(farbe)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(farbe);
    setAccessibleName(farbe);
    setFixedSize(sizeHint());
}

QSize PaletteFeld::sizeHint() const
{
    return {FarbPalette::zellGroesse, FarbPalette::zellGroesse};
}

void PaletteFeld::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor farbe = QColor::fromRgba(_hexToColorSafe(_farbe));
    // The half-pixel inset keeps the antialiased edge inside the widget.
    QRectF feld = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isChecked()) {
        // A soft dark shadow around a white 2-point border.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawRoundedRect(QRectF(rect()), 3, 3);
        // The cell shrinks one more pixel inside the full-size shadow, so a dark rim shows around
        // the white pen.
        feld = feld.adjusted(1, 1, -1, -1);
        p.setPen(QPen(Qt::white, 2));
    } else {
        p.setPen(Qt::NoPen);
    }
    p.setBrush(farbe);
    p.drawRoundedRect(feld, 2, 2);
    if (hasFocus()) {
        p.setPen(QPen(QColor(0x19, 0x76, 0xD2), 2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

FarbPalette::FarbPalette(const QStringList& farben, const QString& gewaehlt, QWidget* parent)
    : QWidget(parent)
    , _gewaehlt(gewaehlt)
{
    setObjectName(QStringLiteral("farb_palette"));
    auto* gitter = new QGridLayout(this);
    gitter->setContentsMargins(abstand, abstand, abstand, abstand);
    gitter->setSpacing(abstand);
    _felder.reserve(farben.size());
    for (qsizetype i = 0; i < farben.size(); ++i) {
        auto* feld = new PaletteFeld(farben[i], this);
        feld->setObjectName(QStringLiteral("farbzelle_") + QString::number(i));
        // Matching is exact text comparison, so "#FF0000" does not match "#ff0000". If a colour
        // appears twice, both cells are checked.
        feld->setChecked(farben[i] == _gewaehlt);
        feld->installEventFilter(this);
        connect(feld, &QAbstractButton::clicked, this, [this, feld] {
            setGewaehlt(feld->farbe());
        });
        // Cells fill row by row. With spalten = 8, index 10 lands in row 1, column 2.
        gitter->addWidget(feld, static_cast<int>(i / spalten), static_cast<int>(i % spalten));
        _felder << feld;
    }
    // One tab stop for the whole grid (the chosen cell, else the first); the arrow keys move inside.
    qsizetype stopp = 0;
    for (qsizetype i = 0; i < _felder.size(); ++i) {
        if (_felder[i]->isChecked()) {
            stopp = i;
            break;
        }
    }
    // With no checked cell, stopp stays 0; with no colours, nothing gets the stop.
    setzeTabStopp(stopp);
}

void FarbPalette::setzeTabStopp(qsizetype index)
{
    for (qsizetype i = 0; i < _felder.size(); ++i)
        _felder[i]->setFocusPolicy(i == index ? Qt::StrongFocus : Qt::ClickFocus);
}

void FarbPalette::setGewaehlt(const QString& farbe)
{
    _gewaehlt = farbe;
    // Checked follows the chosen text, also for a click on a cell that was checked already.
    for (PaletteFeld* feld : std::as_const(_felder))
        feld->setChecked(feld->farbe() == _gewaehlt);
    Q_EMIT gewaehltGeaendert(_gewaehlt);
}

bool FarbPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Moving the stop to the focused cell makes Tab back into the grid return to the last
        // visited cell.
        const qsizetype index = _felder.indexOf(static_cast<PaletteFeld*>(watched));
        if (index >= 0)
            setzeTabStopp(index);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(event);
        const qsizetype index = _felder.indexOf(static_cast<PaletteFeld*>(watched));
        qsizetype ziel = -1;
        switch (taste->key()) {
        case Qt::Key_Left: ziel = index - 1; break;
        case Qt::Key_Right: ziel = index + 1; break;
        case Qt::Key_Up: ziel = index - spalten; break;
        case Qt::Key_Down: ziel = index + spalten; break;
        case Qt::Key_Home: ziel = 0; break;
        case Qt::Key_End: ziel = _felder.size() - 1; break;
        // Other keys, Space among them, reach the button, so Space still clicks it.
        default: return QWidget::eventFilter(watched, event);
        }
        // Targets outside the grid are ignored, but the key is still consumed. Left on index 8
        // with spalten = 8 goes to index 7, the end of the row above. Only focus moves; the chosen
        // colour changes on click or Space.
        if (index >= 0 && ziel >= 0 && ziel < _felder.size())
            _felder[ziel]->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korbly
