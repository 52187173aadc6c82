#include "gui/hauptseite/nachrichten_leiste.h"

#include <QAccessible>

namespace korbly {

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
    hide();
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &QWidget::hide);
}

void NachrichtenLeiste::zeigeNachricht(const QString& text, int dauerMs)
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

void NachrichtenLeiste::anordnen()
{
    QWidget* p = parentWidget();
    if (!p)
        return;
    const int breite = std::min(p->width() - 24, 560);
    setFixedWidth(std::max(breite, 100));
    adjustSize();
    move((p->width() - width()) / 2, p->height() - height() - 16);
}

} // namespace korbly
