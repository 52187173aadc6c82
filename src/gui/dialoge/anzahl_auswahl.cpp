/*
 * Shows a sheet anchored at the bottom of the parent with the counts 1 to 20 and answers the
 * chosen count asynchronously. Each list item carries its number in Qt::UserRole. Clicking and
 * activating both go through one lambda, which ends the dialog with antwortBasis plus that number.
 * The coroutine then awaits oeffneUndWarte, subtracts the base and returns the number only when it
 * lies in 1..20. Any other result code, such as a rejection, gives nullopt.
 */
#include "gui/dialoge/anzahl_auswahl.h"

#include "gui/dialoge/dialog_basis.h"
#include "gui/material_icons.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace korbly {

namespace {

constexpr int hoechsteAnzahl = 20;
// Offsets answers past QDialog's Rejected (0) and Accepted (1). Choosing 7 ends the dialog with
// 107, which decodes back to 7, while a rejection's 0 decodes to -100 and fails the range check.
constexpr int antwortBasis = 100;

// The list answers Enter itself, so that the key never reaches the dialog's default handling.
class AnzahlListe final : public QListWidget
{
public:
    using QListWidget::QListWidget;

    QSize sizeHint() const override
    {
        // Assumes every row is as tall as the first. Twenty rows of 38 px ask for 760 px plus two
        // frame widths. An empty list asks only for the frame, because the 40 is multiplied by a
        // count of zero.
        const int zeile = count() > 0 ? sizeHintForRow(0) : 40;
        return {260, zeile * count() + 2 * frameWidth()};
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter with no current item falls through to the base handling.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
            Q_EMIT itemActivated(currentItem());
            event->accept();
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

} // namespace

QCoro::Task<std::optional<int>> zeigeAnzahlAuswahl(QWidget* parent, int aktuell, QColor farbe)
{
    if (!farbe.isValid())
        farbe = DialogFarben::primaer;
    // Text and check mark are drawn in the opaque colour, while the selection background below
    // uses the same hue at alpha 40.
    farbe.setAlpha(255);

    auto* d = new OverlayDialog(parent, OverlayDialog::Lage::unten, true);
    const QString titel = QStringLiteral("Anzahl wählen");
    d->setObjectName(QStringLiteral("anzahl_auswahl"));
    d->setWindowTitle(titel);
    d->setAccessibleName(titel);
    d->setKartenBreite(480);
    d->setKartenMaxHoehe(560);
    QFrame* karte = d->karte();
    QVBoxLayout* l = d->karteLayout();
    l->setContentsMargins(16, 10, 16, 12);

    // The sheet's grip, as sheets have.
    auto* griff = new QFrame(karte);
    griff->setFixedSize(36, 4);
    griff->setStyleSheet(QStringLiteral("background: #BDBDBD; border-radius: 2px;"));
    l->addWidget(griff, 0, Qt::AlignHCenter);

    QLabel* kopf = titelLabel(titel, karte);
    kopf->setAlignment(Qt::AlignHCenter);
    l->addWidget(kopf);
    l->addWidget(trennLinie(karte));

    auto* liste = new AnzahlListe(karte);
    liste->setObjectName(QStringLiteral("anzahl_liste"));
    liste->setAccessibleName(titel);
    liste->setFrameShape(QFrame::NoFrame);
    liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    liste->setIconSize(QSize(22, 22));
    liste->setCursor(Qt::PointingHandCursor);
    liste->setStyleSheet(QStringLiteral("QListWidget { background: transparent; outline: none; font-size: 16px; }"
                                        "QListWidget::item { padding: 9px 12px; border-radius: 8px; color: #212121; }"
                                        "QListWidget::item:hover { background: #F1F5FB; }"
                                        "QListWidget::item:selected { background: %1; }")
                             .arg(QColor(farbe.red(), farbe.green(), farbe.blue(), 40).name(QColor::HexArgb)));
    const QIcon haken = MaterialIcons::icon(QStringLiteral("check"), farbe, 22);
    for (int n = 1; n <= hoechsteAnzahl; ++n) {
        auto* item = new QListWidgetItem(QString::number(n), liste);
        item->setData(Qt::UserRole, n);
        // A current count outside 1..20 leaves every item plain.
        if (n == aktuell) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            item->setForeground(farbe);
            item->setIcon(haken);
        } else {
            // Keeps the numbers in one column with the checked one.
            QPixmap leer(22, 22);
            leer.fill(Qt::transparent);
            item->setIcon(QIcon(leer));
        }
    }
    // Out-of-range counts still start on a real row: 0 selects row 0 (number 1) and 25 selects row
    // 19 (number 20).
    const int start = std::clamp(aktuell, 1, hoechsteAnzahl) - 1;
    liste->setCurrentRow(start);
    l->addWidget(liste, 1);

    // A click can both click and activate an item: the first one answers.
    const auto waehlen = [d](QListWidgetItem* item) {
        // The "beantwortet" property is set before done(), so a second signal for the same click
        // finds it and returns.
        if (!item || d->property("beantwortet").toBool())
            return;
        d->setProperty("beantwortet", true);
        d->done(antwortBasis + item->data(Qt::UserRole).toInt());
    };
    QObject::connect(liste, &QListWidget::itemClicked, d, waehlen);
    QObject::connect(liste, &QListWidget::itemActivated, d, waehlen);

    liste->setFocus();
    // Queued, so the centring scroll runs later from the event loop rather than now, while the
    // sheet is still being built.
    QMetaObject::invokeMethod(liste, [liste, start] { liste->scrollToItem(liste->item(start), QAbstractItemView::PositionAtCenter); },
                              Qt::QueuedConnection);

    const int code = co_await oeffneUndWarte(d);
    // The range check turns any code that is not base plus 1..20 into no answer.
    const int n = code - antwortBasis;
    if (n >= 1 && n <= hoechsteAnzahl)
        co_return n;
    co_return std::nullopt;
}

} // namespace korbly
