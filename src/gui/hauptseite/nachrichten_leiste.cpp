/*
 * Shows a dark, word-wrapped plain-text message near the bottom centre of its parent for a set
 * time, optionally with one action button on its right. Both public show methods set or clear the
 * action and the right padding, then share `zeige`, which sizes and places the bar, raises it,
 * starts the single-shot timer and alerts screen readers. When the timer fires, `verbergen` hides
 * the bar, unless the button holds focus reached by Tab, in which case the check repeats every
 * second.
 */
#include "gui/hauptseite/nachrichten_leiste.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QPushButton>

namespace korbly {

namespace {

// Gap to the bar's right edge; the padding reserves the button width plus this gap on both sides,
// so an 80 px button gives 96 px.
constexpr int knopfAbstand = 8;

// The bar's look; `rechts` is the room on the right (the text wraps before the button).
QString stil(int rechts)
{
    return QStringLiteral("QLabel { background: #323232; color: white; border-radius: 6px; padding: 12px %1px 12px 16px;"
                          " font-size: 14px; }")
        .arg(rechts);
}

} // namespace

NachrichtenLeiste::NachrichtenLeiste(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("nachricht"));
    setAccessibleName(QStringLiteral("Nachricht"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without a button the right padding equals the left one.
    setStyleSheet(stil(16));
    _knopf = new QPushButton(this);
    _knopf->setObjectName(QStringLiteral("nachricht_aktion"));
    _knopf->setCursor(Qt::PointingHandCursor);
    _knopf->setFocusPolicy(Qt::StrongFocus);
    _knopf->setStyleSheet(QStringLiteral(
        "QPushButton { background: transparent; color: #8AB4F8; border: none; font-size: 14px; font-weight: bold;"
        " padding: 6px 10px; border-radius: 4px; }"
        "QPushButton:hover { background: rgba(255, 255, 255, 0.12); }"
        "QPushButton:focus { border: 2px solid #8AB4F8; }"));
    _knopf->hide();
    // Lets `eventFilter` see the button's focus-in events and record whether they came from Tab.
    _knopf->installEventFilter(this);
    connect(_knopf, &QPushButton::clicked, this, [this] {
        // Taken first: the action may show a new message with a new action.
        std::function<void()> aktion = std::move(_aktion);
        _aktion = {};
        verbergen();
        if (aktion)
            aktion();
    });
    hide();
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, [this] {
        // While the keyboard was brought to the button (Tab), the message stays until the focus leaves it.
        if (_knopf->isVisible() && _knopf->hasFocus() && _perTastatur) {
            _timer.start(1000);
            return;
        }
        verbergen();
    });
}

void NachrichtenLeiste::zeigeNachricht(const QString& text, int dauerMs)
{
    // Cleared so that a button left over from an earlier message cannot run its old action.
    _aktion = {};
    _knopf->hide();
    setStyleSheet(stil(16));
    zeige(text, dauerMs);
}

void NachrichtenLeiste::zeigeNachrichtMitAktion(const QString& text, const QString& aktionText,
                                                std::function<void()> aktion, int dauerMs)
{
    _aktion = std::move(aktion);
    _knopf->setText(aktionText);
    _knopf->setAccessibleName(aktionText);
    _knopf->adjustSize();
    _knopf->show();
    setStyleSheet(stil(_knopf->sizeHint().width() + 2 * knopfAbstand));
    zeige(text, dauerMs);
}

void NachrichtenLeiste::zeige(const QString& text, int dauerMs)
{
    setText(text);
    // A screen reader reads the message itself, and is told that one appeared.
    setAccessibleName(text);
    anordnen();
    show();
    // Keeps the bar above sibling widgets created after it.
    raise();
    _timer.start(dauerMs);
    QAccessibleEvent meldung(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&meldung);
}

bool NachrichtenLeiste::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _knopf && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason grund = static_cast<QFocusEvent*>(event)->reason();
        // A mouse click or any other reason resets the flag, so only Tab or Backtab keeps the
        // message open.
        _perTastatur = grund == Qt::TabFocusReason || grund == Qt::BacktabFocusReason;
    }
    return QLabel::eventFilter(watched, event);
}

void NachrichtenLeiste::verbergen()
{
    _timer.stop();
    const bool fokusHier = _knopf->hasFocus();
    _knopf->hide();
    hide();
    // The keyboard goes back to the page rather than nowhere.
    if (fokusHier && parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

void NachrichtenLeiste::anordnen()
{
    QWidget* p = parentWidget();
    if (!p)
        return;
    // 12 px margin on each side, capped at 560 px: a 400 px parent gives 376 px, a 900 px parent
    // gives 560 px, and a 100 px parent would give 76 px, which is raised to 100 px.
    const int breite = std::min(p->width() - 24, 560);
    setFixedWidth(std::max(breite, 100));
    // Undoes a fixed height from an earlier message with a button, so that `adjustSize` can fit
    // the height to the wrapped text.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    adjustSize();
    // Uses `isVisibleTo` because the bar itself is still hidden when `zeige` calls this before
    // `show`.
    if (_knopf->isVisibleTo(this)) {
        const QSize k = _knopf->sizeHint();
        // Leaves at least 8 px above and below the button.
        if (height() < k.height() + 16)
            setFixedHeight(k.height() + 16);
        _knopf->setGeometry(width() - k.width() - knopfAbstand, (height() - k.height()) / 2, k.width(), k.height());
    }
    // Centred horizontally, 16 px above the parent's bottom edge.
    move((p->width() - width()) / 2, p->height() - height() - 16);
}

} // namespace korbly
