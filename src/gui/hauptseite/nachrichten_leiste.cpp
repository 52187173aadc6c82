#include "gui/hauptseite/nachrichten_leiste.h"

#include <QAccessible>
#include <QPushButton>

namespace korbly {

namespace {
constexpr int knopfAbstand = 8;
}

NachrichtenLeiste::NachrichtenLeiste(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("nachricht"));
    setAccessibleName(QStringLiteral("Nachricht"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setStyleSheet(QStringLiteral("QLabel { background: #323232; color: white; border-radius: 6px; padding: 12px 16px;"
                                 " font-size: 14px; }"));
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
        // While the keyboard is on the button, the message stays until the focus leaves it.
        if (_knopf->isVisible() && _knopf->hasFocus()) {
            _timer.start(1000);
            return;
        }
        verbergen();
    });
}

void NachrichtenLeiste::zeigeNachricht(const QString& text, int dauerMs)
{
    _aktion = {};
    _knopf->hide();
    setContentsMargins(0, 0, 0, 0);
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
    setContentsMargins(0, 0, _knopf->sizeHint().width() + knopfAbstand, 0);
    zeige(text, dauerMs);
}

void NachrichtenLeiste::zeige(const QString& text, int dauerMs)
{
    setText(text);
    // A screen reader reads the message itself, and is told that one appeared.
    setAccessibleName(text);
    anordnen();
    show();
    raise();
    _timer.start(dauerMs);
    QAccessibleEvent meldung(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&meldung);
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
    const int breite = std::min(p->width() - 24, 560);
    setFixedWidth(std::max(breite, 100));
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    adjustSize();
    if (_knopf->isVisibleTo(this)) {
        const QSize k = _knopf->sizeHint();
        if (height() < k.height() + 16)
            setFixedHeight(k.height() + 16);
        _knopf->setGeometry(width() - k.width() - knopfAbstand, (height() - k.height()) / 2, k.width(), k.height());
    }
    move((p->width() - width()) / 2, p->height() - height() - 16);
}

} // namespace korbly
