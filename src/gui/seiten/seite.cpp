/*
 * Builds the frame of a pushed page and runs the stack that shows pages over the main view. The
 * Seite constructor lays out a 56-pixel coloured title bar (back button, title, action row) above
 * an empty body layout for subclasses to fill, and routes Escape and Back to zurueck.
 * SeitenStapel::zeigeUndWarte pushes a page and suspends until the page emits geschlossen or is
 * destroyed. It then removes and deletes the page and shows the last view left. schliessen emits
 * geschlossen at most once, so closing twice cannot end a wait twice.
 */
#include "gui/seiten/seite.h"

#include "gui/dialoge/dialog_basis.h"
#include "gui/material_icons.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace korbly {

Seite::Seite(const QString& titel, const QColor& titelFarbe, QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);

    auto* leiste = new QFrame(this);
    leiste->setObjectName(QStringLiteral("seiten_titelleiste"));
    leiste->setFixedHeight(56);
    // The background rule is scoped to the bar's object name so child widgets keep their own
    // background. The 20px radius makes the 40x40 title buttons round.
    leiste->setStyleSheet(QStringLiteral("#seiten_titelleiste { background: %1; }"
                                         " QToolButton { border-radius: 20px; }"
                                         " QToolButton:hover { background: rgba(255,255,255,40); }"
                                         " QToolButton:disabled { background: transparent; }")
                              .arg(titelFarbe.name()));
    auto* zeile = new QHBoxLayout(leiste);
    zeile->setContentsMargins(4, 0, 4, 0);
    zeile->setSpacing(2);
    _zurueck = titelKnopf(QStringLiteral("zurueck_button"), QStringLiteral("arrow_back"), QStringLiteral("Zurück"));
    connect(_zurueck, &QToolButton::clicked, this, &Seite::zurueck);
    zeile->addWidget(_zurueck);
    _titel = new QLabel(titel, leiste);
    _titel->setObjectName(QStringLiteral("seiten_titel"));
    _titel->setTextFormat(Qt::PlainText);
    _titel->setStyleSheet(QStringLiteral("color: white; font-size: 19px; padding-left: 8px;"));
    _titel->setMinimumWidth(40);
    // Stretch 1 lets the title take all free width, which pushes the action row to the right end.
    // The minimum width keeps part of the title visible when many actions are added.
    zeile->addWidget(_titel, 1);
    _aktionen = new QHBoxLayout;
    _aktionen->setSpacing(2);
    zeile->addLayout(_aktionen);
    haupt->addWidget(leiste);

    _inhalt = new QVBoxLayout;
    _inhalt->setContentsMargins(0, 0, 0, 0);
    _inhalt->setSpacing(0);
    // The body gets stretch 1, so it fills all height below the fixed bar.
    haupt->addLayout(_inhalt, 1);

    // Escape leaves the page wherever the focus is in the window (a page below the top one is
    // hidden, and so are its shortcuts; a dialog over the page is a window of its own).
    auto* zurueck = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    zurueck->setContext(Qt::WindowShortcut);
    connect(zurueck, &QShortcut::activated, this, &Seite::zurueck);
    auto* zurueckAlt = new QShortcut(QKeySequence::Back, this);
    zurueckAlt->setContext(Qt::WindowShortcut);
    connect(zurueckAlt, &QShortcut::activated, this, &Seite::zurueck);
}

void Seite::setTitel(const QString& titel)
{
    _titel->setText(titel);
}

QString Seite::titel() const
{
    return _titel->text();
}

QToolButton* Seite::titelKnopf(const QString& objectName, const QString& icon, const QString& tooltip)
{
    auto* knopf = new QToolButton(this);
    knopf->setObjectName(objectName);
    knopf->setAutoRaise(true);
    knopf->setFixedSize(40, 40);
    knopf->setIconSize(QSize(24, 24));
    knopf->setIcon(MaterialIcons::icon(icon, Qt::white));
    knopf->setToolTip(tooltip);
    // Tooltips may span lines; the accessible name is kept on one line, so "Alle\nauswählen"
    // becomes "Alle auswählen".
    knopf->setAccessibleName(QString(tooltip).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    knopf->setCursor(Qt::PointingHandCursor);
    return knopf;
}

void Seite::schliessen()
{
    // A second call, for example from the back button after a programmatic close, emits nothing.
    if (_geschlossen)
        return;
    _geschlossen = true;
    Q_EMIT geschlossen();
}

QCoro::Task<> SeitenStapel::zeigeUndWarte(Seite* seite)
{
    // Guarded pointers, because the stack or the page may be deleted while the coroutine is
    // suspended.
    QPointer<SeitenStapel> self(this);
    QPointer<Seite> s(seite);
    DialogWaechter waechter;
    // The lambdas capture the local guard by reference. Connecting with the guard as context drops
    // both connections when the guard leaves the coroutine frame.
    connect(seite, &Seite::geschlossen, &waechter, [&waechter] { Q_EMIT waechter.fertig(0); });
    connect(seite, &QObject::destroyed, &waechter, [&waechter] { Q_EMIT waechter.fertig(0); });
    auto ende = qCoro(&waechter, &DialogWaechter::fertig);
    addWidget(seite);
    setCurrentWidget(seite);
    seite->setFocus();
    Q_EMIT obersteGeaendert();
    co_await std::move(ende);
    if (!self)
        co_return;
    // s is null when the page was destroyed rather than closed.
    const bool warOben = s && currentWidget() == s;
    if (s) {
        removeWidget(s);
        s->hide();
        // Deferred deletion, because this resumes inside the page's own emission of geschlossen.
        s->deleteLater();
    }
    // Pages lie in the order they were pushed: the last one left is the top. (A page may have
    // pushed another one while it closed; that one stays on top.)
    if (warOben && count() > 0) {
        setCurrentIndex(count() - 1);
        currentWidget()->setFocus();
    }
    Q_EMIT obersteGeaendert();
}

Seite* SeitenStapel::oberste() const
{
    // Null when the current widget is the main view or any other non-Seite widget.
    return qobject_cast<Seite*>(currentWidget());
}

} // namespace korbly
