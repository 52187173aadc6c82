#include "gui/seiten/artikel_hinzufuegen_seite.h"

#include "core/platform/notifier.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/material_icons.h"
#include "gui/seiten/artikel_formular_widget.h"
#include "gui/seiten/bild_auswahl.h"
#include "gui/widgets/sprach_text_feld.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace korbly {

namespace {

QString t(const char* key)
{
    return UiUebersetzer::translate(QString::fromLatin1(key));
}

} // namespace

void macheGruenenTitelKnopf(QToolButton* knopf)
{
    knopf->setStyleSheet(QStringLiteral("QToolButton { background: #43A047; border-radius: 20px; }"
                                        " QToolButton:hover { background: #388E3C; }"
                                        " QToolButton:disabled { background: rgba(255,255,255,30); }"));
}

ArtikelHinzufuegenSeite::ArtikelHinzufuegenSeite(AppEinstellungen& einstellungen, const QList<Kategorie>& kategorien,
                                                 Notifier& notifier, BildAuswahl& bildAuswahl, QWidget* parent)
    : Seite(t("artikel_hinzufuegen"), QColor(0x19, 0x76, 0xD2), parent)
    , _notifier(notifier)
    , _bildAuswahl(bildAuswahl)
{
    setObjectName(QStringLiteral("artikel_hinzufuegen_seite"));
    QToolButton* barcode = titelKnopf(QStringLiteral("barcode_button"), QStringLiteral("qr_code_scanner"),
                                      t("barcode_scannen"));
    connect(barcode, &QToolButton::clicked, this, &ArtikelHinzufuegenSeite::_scanBarcode);
    QToolButton* textScan = titelKnopf(QStringLiteral("text_scan_button"), QStringLiteral("document_scanner"),
                                       t("text_scannen"));
    connect(textScan, &QToolButton::clicked, this, &ArtikelHinzufuegenSeite::_scanText);
    _hinzufuegen = titelKnopf(QStringLiteral("hinzufuegen_button"), QStringLiteral("add_task"), t("hinzufuegen"));
    macheGruenenTitelKnopf(_hinzufuegen);
    _hinzufuegen->setShortcut(QKeySequence::Save);
    connect(_hinzufuegen, &QToolButton::clicked, this, &ArtikelHinzufuegenSeite::_speichern);
    aktionen()->addWidget(barcode);
    aktionen()->addWidget(textScan);
    aktionen()->addSpacing(4);
    aktionen()->addWidget(_hinzufuegen);

    _formular = new ArtikelFormularWidget(einstellungen, kategorien, true, this);
    inhalt()->addWidget(_formular);
    connect(_formular, &ArtikelFormularWidget::namenGeaendert, this, &ArtikelHinzufuegenSeite::zeichneHinzufuegen);
    connect(_formular, &ArtikelFormularWidget::fotoAuswaehlen, this, [this] { _fotoAuswaehlen(); });
    connect(_formular, &ArtikelFormularWidget::fotoEntfernen, this, [this] {
        _foto.reset();
        zeigeFoto();
    });
    // Enter in the German name adds, as the check button does.
    connect(_formular->nameFeld()->eingabe(), &QLineEdit::returnPressed, this, [this] {
        if (_hinzufuegen->isEnabled())
            _speichern();
    });
    zeichneHinzufuegen();
    setFocusProxy(_formular->nameFeld()->eingabe());
}

void ArtikelHinzufuegenSeite::zeichneHinzufuegen()
{
    _hinzufuegen->setEnabled(!_formular->nameFeld()->text().trimmed().isEmpty());
}

void ArtikelHinzufuegenSeite::zeigeFoto()
{
    QPixmap bild;
    if (_foto && bild.loadFromData(*_foto))
        _formular->zeigeFoto(bild);
    else if (_foto)
        _formular->zeigeFoto(QPixmap()); // an image Qt cannot show is still the picked photo
    else
        _formular->zeigeFotoKnopf();
}

QCoro::Task<> ArtikelHinzufuegenSeite::_fotoAuswaehlen()
{
    QPointer<ArtikelHinzufuegenSeite> self(this);
    QWidget* fenster = this;
    const std::optional<QByteArray> bild = co_await fotoAuswaehlen(fenster, _bildAuswahl);
    if (!self || !bild)
        co_return;
    _foto = bild;
    zeigeFoto();
}

void ArtikelHinzufuegenSeite::_scanBarcode()
{
    _notifier.zeigeNachricht(t("barcode_nicht_verfuegbar"));
}

void ArtikelHinzufuegenSeite::_scanText()
{
    _notifier.zeigeNachricht(t("ocr_nicht_verfuegbar"));
}

void ArtikelHinzufuegenSeite::_speichern()
{
    if (istGeschlossen())
        return;
    const HinzufuegenErgebnis e = artikelAusFormular(_formular->formular(), _foto, _formular->alsStandardprodukt());
    if (!e.result) {
        _notifier.zeigeNachricht(UiUebersetzer::translate(meldungsSchluessel(e.fehler)));
        return;
    }
    _result = e.result;
    schliessen();
}

} // namespace korbly
