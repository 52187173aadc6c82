/*
 * Holds what the add and edit article pages share: the notifier, the image picker, the two scanner
 * title buttons and the photo choice. Each scanner button only shows a "not available" message
 * through the notifier. bildWaehlen wraps the picker in a coroutine that yields nothing if the
 * page was destroyed while it waited. A free helper supplies the green style used for title-bar
 * actions.
 */
#include "gui/seiten/artikel_seite.h"

#include "core/platform/notifier.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/seiten/bild_auswahl.h"

#include <QPointer>
#include <QToolButton>

namespace korbly {

// Both article pages pass the same blue title colour to Seite.
ArtikelSeite::ArtikelSeite(const QString& titel, Notifier& notifier, BildAuswahl& bildAuswahl, QWidget* parent)
    : Seite(titel, QColor(0x19, 0x76, 0xD2), parent)
    , _notifier(notifier)
    , _bildAuswahl(bildAuswahl)
{
}

void ArtikelSeite::_scanBarcode()
{
    // The message key is translated at click time, so it follows the current interface language.
    _notifier.zeigeNachricht(UiUebersetzer::translate(QStringLiteral("barcode_nicht_verfuegbar")));
}

void ArtikelSeite::_scanText()
{
    _notifier.zeigeNachricht(UiUebersetzer::translate(QStringLiteral("ocr_nicht_verfuegbar")));
}

QToolButton* ArtikelSeite::barcodeKnopf()
{
    QToolButton* k = titelKnopf(QStringLiteral("barcode_button"), QStringLiteral("qr_code_scanner"),
                                UiUebersetzer::translate(QStringLiteral("barcode_scannen")));
    connect(k, &QToolButton::clicked, this, &ArtikelSeite::_scanBarcode);
    return k;
}

QToolButton* ArtikelSeite::textScanKnopf()
{
    QToolButton* k = titelKnopf(QStringLiteral("text_scan_button"), QStringLiteral("document_scanner"),
                                UiUebersetzer::translate(QStringLiteral("text_scannen")));
    connect(k, &QToolButton::clicked, this, &ArtikelSeite::_scanText);
    return k;
}

QCoro::Task<std::optional<QByteArray>> ArtikelSeite::bildWaehlen()
{
    // Watched across the await, because the picker can keep the page waiting long enough for it to
    // be deleted.
    QPointer<ArtikelSeite> self(this);
    QWidget* fenster = this;
    const std::optional<QByteArray> bild = co_await fotoAuswaehlen(fenster, _bildAuswahl);
    // A vanished page gives the same empty answer as a cancelled pick, so callers need only one
    // check.
    if (!self)
        co_return std::nullopt;
    co_return bild;
}

void macheGruenenTitelKnopf(QToolButton* knopf)
{
    // The disabled rule turns an unusable action into a faint translucent circle instead of the
    // green one.
    knopf->setStyleSheet(QStringLiteral("QToolButton { background: #43A047; border-radius: 20px; }"
                                        " QToolButton:hover { background: #388E3C; }"
                                        " QToolButton:disabled { background: rgba(255,255,255,30); }"));
}

} // namespace korbly
