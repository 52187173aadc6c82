/*
 * Shows and handles the page for editing an existing article. ArtikelBearbeitenState owns the
 * data; this page fills the form from the state's start form and passes edits back. Whenever a
 * name changes or the page is resized, zeichneTitelleiste() works out which title-bar controls are
 * enabled or visible. zeichneFoto() shows the picture the state currently reports. Saving and
 * standard-product removal are carried out by the state, after which the page closes. The photo
 * picker and the removal dialog are coroutines that check the page still exists after each wait.
 */
#include "gui/seiten/artikel_bearbeiten_seite.h"

#include "core/platform/notifier.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/dialoge/dialog_basis.h"
#include "gui/material_icons.h"
#include "gui/seiten/artikel_formular_widget.h"
#include "gui/seiten/artikel_hinzufuegen_seite.h"
#include "gui/seiten/bild_auswahl.h"
#include "gui/widgets/sprach_text_feld.h"

#include <QLabel>
#include <QBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace korbly {

namespace {

// Looks up the UI text for a Latin-1 key through UiUebersetzer.
QString t(const char* key)
{
    return UiUebersetzer::translate(QString::fromLatin1(key));
}

// The page is narrow at this width and below: the title bar's actions move into a menu.
constexpr int schmaleBreite = 400;

} // namespace

ArtikelBearbeitenSeite::ArtikelBearbeitenSeite(AppEinstellungen& einstellungen, ArtikelBearbeitenKontext kontext,
                                               Notifier& notifier, BildAuswahl& bildAuswahl, QWidget* parent)
    : ArtikelSeite(t("artikel_bearbeiten"), notifier, bildAuswahl, parent)
    , _state(std::make_unique<ArtikelBearbeitenState>(std::move(kontext)))
{
    setObjectName(QStringLiteral("artikel_bearbeiten_seite"));
    _barcode = barcodeKnopf();
    _textScan = textScanKnopf();
    // Made with titelKnopf like the other buttons, then given the delete icon in its own colour.
    _entfernen = titelKnopf(QStringLiteral("standardprodukt_entfernen_button"), QStringLiteral("delete"),
                            t("standardprodukt_entfernen"));
    _entfernen->setIcon(MaterialIcons::icon(QStringLiteral("delete"), QColor(0xFF, 0x8A, 0x80)));
    connect(_entfernen, &QToolButton::clicked, this, [this] { _standardProduktEntfernenDialog(); });

    _mehr = titelKnopf(QStringLiteral("mehr_button"), QStringLiteral("more_vert"), QStringLiteral("Mehr"));
    _menue = new QMenu(this);
    _menue->setObjectName(QStringLiteral("mehr_menue"));
    QAction* a = _menue->addAction(MaterialIcons::icon(QStringLiteral("qr_code_scanner")), t("barcode_scannen"));
    a->setObjectName(QStringLiteral("menue_barcode"));
    connect(a, &QAction::triggered, this, &ArtikelBearbeitenSeite::_scanBarcode);
    a = _menue->addAction(MaterialIcons::icon(QStringLiteral("document_scanner")), t("text_scannen"));
    a->setObjectName(QStringLiteral("menue_text_scan"));
    connect(a, &QAction::triggered, this, &ArtikelBearbeitenSeite::_scanText);
    // Uses the same text as the title-bar button, with line breaks turned into spaces so the menu
    // entry stays on one line.
    _menueEntfernen = _menue->addAction(MaterialIcons::icon(QStringLiteral("delete"), QColor(0xD3, 0x2F, 0x2F)),
                                        t("standardprodukt_entfernen").replace(QLatin1Char('\n'), QLatin1Char(' ')));
    _menueEntfernen->setObjectName(QStringLiteral("menue_standardprodukt_entfernen"));
    QFont klein = _menueEntfernen->font();
    // For example, a 10 pt menu font becomes 8.5 pt.
    klein.setPointSizeF(klein.pointSizeF() * 0.85);
    _menueEntfernen->setFont(klein);
    connect(_menueEntfernen, &QAction::triggered, this, [this] { _standardProduktEntfernenDialog(); });
    // The menu opens just below the button's lower-left corner, mapped to global coordinates.
    connect(_mehr, &QToolButton::clicked, this, [this] { _menue->popup(_mehr->mapToGlobal(QPoint(0, _mehr->height()))); });

    _speichernKnopf = titelKnopf(QStringLiteral("speichern_button"), QStringLiteral("check_box"), t("speichern"));
    macheGruenenTitelKnopf(_speichernKnopf);
    _speichernKnopf->setShortcut(QKeySequence::Save);
    connect(_speichernKnopf, &QToolButton::clicked, this, &ArtikelBearbeitenSeite::_speichern);
    // Title bar order: the four action buttons, a 4-pixel gap, then save on the right.
    for (QToolButton* k : {_barcode, _textScan, _entfernen, _mehr})
        aktionen()->addWidget(k);
    aktionen()->addSpacing(4);
    aktionen()->addWidget(_speichernKnopf);

    // false leaves out the standard-product checkbox; categories come from the edit context.
    _formular = new ArtikelFormularWidget(einstellungen, _state->kontext().kategorien, false, this);
    // The initial setText calls emit namenGeaendert, but the zeichneTitelleiste call at the end of
    // the constructor sets the final title-bar state anyway.
    _formular->setFormular(_state->startFormular());
    inhalt()->addWidget(_formular);
    connect(_formular, &ArtikelFormularWidget::namenGeaendert, this, &ArtikelBearbeitenSeite::zeichneTitelleiste);
    connect(_formular, &ArtikelFormularWidget::fotoAuswaehlen, this, [this] { _fotoAuswaehlen(); });
    connect(_formular, &ArtikelFormularWidget::fotoEntfernen, this, [this] {
        _state->fotoEntfernen();
        zeichneFoto();
    });
    // Return in the German name field saves under the same condition as the button: at least one
    // name is filled in.
    connect(_formular->nameFeld()->eingabe(), &QLineEdit::returnPressed, this, [this] {
        if (_speichernKnopf->isEnabled())
            _speichern();
    });
    // Focusing the page puts the cursor in the German name field.
    setFocusProxy(_formular->nameFeld()->eingabe());
    zeichneTitelleiste();
    zeichneFoto();
}

ArtikelBearbeitenSeite::~ArtikelBearbeitenSeite() = default;

bool ArtikelBearbeitenSeite::schmal() const
{
    // The edge counts as narrow: 400 px wide uses the menu, 401 px shows the icons.
    return width() <= schmaleBreite;
}

void ArtikelBearbeitenSeite::resizeEvent(QResizeEvent* event)
{
    Seite::resizeEvent(event);
    zeichneTitelleiste();
}

void ArtikelBearbeitenSeite::zeichneTitelleiste()
{
    const ArtikelFormular f = _formular->formular();
    // Other-language names count even while their fields are hidden, because formular() always
    // includes them. For example, German "  " with English "Apple" still enables saving.
    bool irgendeinName = !f.name.trimmed().isEmpty();
    for (const auto& [_, text] : f.namen)
        irgendeinName = irgendeinName || !text.trimmed().isEmpty();
    _speichernKnopf->setEnabled(irgendeinName);

    // Asks the state whether the typed name (not the original one) is a standard product.
    const bool entfernenMoeglich = _state->_istAktuellerNameStandardProdukt(f.name);
    const bool eng = schmal();
    // Wide pages show the buttons and hide the menu; narrow pages do the reverse. The menu's
    // removal entry follows only entfernenMoeglich, since the menu can appear at any width.
    _barcode->setVisible(!eng);
    _textScan->setVisible(!eng);
    _entfernen->setVisible(!eng && entfernenMoeglich);
    _mehr->setVisible(eng);
    _menueEntfernen->setVisible(entfernenMoeglich);
}

void ArtikelBearbeitenSeite::zeichneFoto()
{
    QPixmap bild;
    // Each case dereferences its matching optional in the state without a check, so fotoAnzeige
    // must only report a case whose source is set. If the data fails to load, the pixmap stays
    // null and FotoAnsicht paints its grey area.
    switch (_state->fotoAnzeige()) {
    case ArtikelBearbeitenState::FotoAnzeige::neuesFoto:
        bild.loadFromData(*_state->_neuesFoto);
        _formular->zeigeFoto(bild);
        return;
    case ArtikelBearbeitenState::FotoAnzeige::standardProduktBild:
        // The standard product's picture is stored as Base64 text and decoded to bytes before
        // loading.
        bild.loadFromData(QByteArray::fromBase64(_state->_standardProduktBild()->toLatin1()));
        _formular->zeigeFoto(bild);
        return;
    case ArtikelBearbeitenState::FotoAnzeige::gespeichertesFoto:
        bild.load(*_state->_fotoPfad);
        _formular->zeigeFoto(bild);
        return;
    case ArtikelBearbeitenState::FotoAnzeige::keines:
        _formular->zeigeFotoKnopf();
        return;
    }
}

QCoro::Task<> ArtikelBearbeitenSeite::_fotoAuswaehlen()
{
    // The page may be destroyed while the picker is open; after the wait, only the guard says
    // whether members can still be used.
    QPointer<ArtikelBearbeitenSeite> self(this);
    const std::optional<QByteArray> bild = co_await bildWaehlen();
    // A cancelled pick (no bytes) leaves the photo unchanged.
    if (!self || !bild)
        co_return;
    _state->neuesFotoGewaehlt(*bild);
    zeichneFoto();
}

void ArtikelBearbeitenSeite::_speichern()
{
    // Stops a second save, for example from Return and a click together, after the page has
    // closed.
    if (istGeschlossen())
        return;
    const FormularFehler fehler = _state->_speichern(_formular->formular());
    // Every error except keiner is shown. Only keiner and kopieNichtGeschrieben close the page;
    // any other error keeps it open so the form can be corrected.
    if (fehler != FormularFehler::keiner)
        _notifier.zeigeNachricht(UiUebersetzer::translate(meldungsSchluessel(fehler)));
    // Stored (even when a copy of the list failed): the page's work is done.
    if (fehler == FormularFehler::keiner || fehler == FormularFehler::kopieNichtGeschrieben)
        schliessen();
}

QCoro::Task<> ArtikelBearbeitenSeite::_standardProduktEntfernenDialog()
{
    QPointer<ArtikelBearbeitenSeite> self(this);
    const QString name = _state->originalName();
    // {name} comes from the article's original name, not the edited one.
    const QString titel = t("standardprodukt_entfernen_titel").replace(QStringLiteral("{name}"), name);
    const QString text = t("standardprodukt_entfernen_text")
                             .replace(QStringLiteral("{name}"), name)
                             .replace(QStringLiteral("{kategorie}"), _state->_originalKategorie(_formular->formular().kategorie));
    auto* d = new OverlayDialog(this, OverlayDialog::Lage::mitte, true);
    d->setObjectName(QStringLiteral("standardprodukt_entfernen_dialog"));
    d->setAccessibleName(titel);
    d->setKartenBreite(420);
    d->karteLayout()->addWidget(titelLabel(titel, d->karte()));
    d->karteLayout()->addWidget(textLabel(text, d->karte()));
    QPushButton* abbrechen = textKnopf(t("abbrechen"), QStringLiteral("abbrechen"), d->karte());
    QPushButton* loeschen = gefuellterKnopf(t("loeschen"), QStringLiteral("loeschen"), DialogFarben::rot, d->karte());
    // Cancel is the default button, so Enter in the dialog does not delete.
    abbrechen->setDefault(true);
    connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    connect(loeschen, &QPushButton::clicked, d, &QDialog::accept);
    d->karteLayout()->addLayout(knopfZeile({abbrechen, loeschen}));
    const int code = co_await oeffneUndWarte(d);
    // Anything other than Accepted, or a page destroyed during the wait, leaves the standard
    // product in place.
    if (!self || code != QDialog::Accepted)
        co_return;
    _state->standardProduktEntfernen();
    schliessen();
}

} // namespace korbly
