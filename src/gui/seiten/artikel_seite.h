#pragma once

#include "gui/seiten/seite.h"

#include <QByteArray>

#include <optional>

class QToolButton;

namespace korbly {

class BildAuswahl;
class Notifier;

// What the add and edit pages share: the scanner actions (this platform has neither scanner) and the
// photo choice through the gallery sheet and the image picker.
class ArtikelSeite : public Seite
{
    Q_OBJECT

public:
    ArtikelSeite(const QString& titel, Notifier& notifier, BildAuswahl& bildAuswahl, QWidget* parent = nullptr);

    void _scanBarcode();
    void _scanText();

protected:
    // The title-bar buttons of the two scanners ("barcode_button", "text_scan_button"), connected.
    QToolButton* barcodeKnopf();
    QToolButton* textScanKnopf();
    // The gallery sheet, then the picker: the picked image, or none (also when the page has gone).
    QCoro::Task<std::optional<QByteArray>> bildWaehlen();

    Notifier& _notifier;

private:
    BildAuswahl& _bildAuswahl;
};

// The style of a title-bar action that is shown green while it can be used.
void macheGruenenTitelKnopf(QToolButton* knopf);

} // namespace korbly
