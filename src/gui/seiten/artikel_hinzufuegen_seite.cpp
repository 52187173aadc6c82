/*
 * Builds the add-article page: two scanner buttons and a green add button in the title bar, the
 * article form with its standard-product row, and a name-suggestion popup on the German name
 * field. The add button is enabled only while the German name is not blank. Clicking it, pressing
 * Enter in the name field and the add voice command all lead to _speichern. _speichern turns the
 * form, the picked photo bytes and the standard-product flag into a result, or into a message. The
 * photo lives as raw bytes in _foto, and the form only displays it through zeigeFoto. Once a
 * result is stored, the page closes.
 */
#include "gui/seiten/artikel_hinzufuegen_seite.h"

#include "core/platform/notifier.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/material_icons.h"
#include "gui/seiten/artikel_formular_widget.h"
#include "gui/seiten/bild_auswahl.h"
#include "gui/widgets/namens_vorschlag_popup.h"
#include "gui/widgets/sprach_text_feld.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace korbly {

namespace {

// Looks up the interface text for a Latin-1 key through UiUebersetzer.
QString t(const char* key)
{
    return UiUebersetzer::translate(QString::fromLatin1(key));
}

} // namespace

ArtikelHinzufuegenSeite::ArtikelHinzufuegenSeite(AppEinstellungen& einstellungen, const QList<Kategorie>& kategorien,
                                                 Notifier& notifier, BildAuswahl& bildAuswahl, QList<VerlaufsName> verlauf,
                                                 QWidget* parent)
    : ArtikelSeite(t("artikel_hinzufuegen"), notifier, bildAuswahl, parent)
{
    setObjectName(QStringLiteral("artikel_hinzufuegen_seite"));
    QToolButton* barcode = barcodeKnopf();
    QToolButton* textScan = textScanKnopf();
    // The add button is kept in _hinzufuegen because zeichneHinzufuegen toggles it, and the Enter
    // and voice handlers check whether it is enabled before saving.
    _hinzufuegen = titelKnopf(QStringLiteral("hinzufuegen_button"), QStringLiteral("add_task"), t("hinzufuegen"));
    macheGruenenTitelKnopf(_hinzufuegen);
    // The platform's standard save shortcut also triggers the add, and it only works while the
    // button is enabled.
    _hinzufuegen->setShortcut(QKeySequence::Save);
    connect(_hinzufuegen, &QToolButton::clicked, this, &ArtikelHinzufuegenSeite::_speichern);
    // The title bar order is: barcode, text scan, a 4-pixel gap, then the add button.
    aktionen()->addWidget(barcode);
    aktionen()->addWidget(textScan);
    aktionen()->addSpacing(4);
    aktionen()->addWidget(_hinzufuegen);

    // true asks for the standard-product check row, whose state _speichern reads through
    // alsStandardprodukt.
    _formular = new ArtikelFormularWidget(einstellungen, kategorien, true, this);
    inhalt()->addWidget(_formular);
    // Every name edit checks again whether the add button may be enabled.
    connect(_formular, &ArtikelFormularWidget::namenGeaendert, this, &ArtikelHinzufuegenSeite::zeichneHinzufuegen);
    connect(_formular, &ArtikelFormularWidget::fotoAuswaehlen, this, [this] { _fotoAuswaehlen(); });
    connect(_formular, &ArtikelFormularWidget::fotoEntfernen, this, [this] {
        // The stored bytes are dropped first, so that zeigeFoto falls back to the add-photo
        // button.
        _foto.reset();
        zeigeFoto();
    });
    // The lambda captures the categories and the moved history by value, so the popup can rebuild
    // its suggestions after the constructor has returned.
    _vorschlaege = new NamensVorschlagPopup(_formular->nameFeld()->eingabe(),
                                            [kategorien, verlauf = std::move(verlauf)] {
                                                return NamensVorschlaege(kategorien, verlauf);
                                            });
    connect(_vorschlaege, &NamensVorschlagPopup::gewaehlt, this, &ArtikelHinzufuegenSeite::vorschlagUebernehmen);
    // Enter in the German name adds, as the check button does (unless it took a suggestion); so does an
    // add command word said or typed at the end of it («zwei mal Milch okay»), once the word has left the name.
    connect(_formular->nameFeld()->eingabe(), &QLineEdit::returnPressed, this, [this] {
        if (_hinzufuegen->isEnabled())
            _speichern();
    });
    _formular->nameFeld()->setOnBefehl([this](const QString& befehl) {
        if (befehl == u"hinzufuegen" && _hinzufuegen->isEnabled())
            _speichern();
    });
    // Sets the starting state: with an empty name the add button starts disabled.
    zeichneHinzufuegen();
    // Focusing the page puts the cursor into the German name field.
    setFocusProxy(_formular->nameFeld()->eingabe());
}

void ArtikelHinzufuegenSeite::zeichneHinzufuegen()
{
    // A whitespace-only name counts as empty, so "  " keeps the button disabled.
    _hinzufuegen->setEnabled(!_formular->nameFeld()->text().trimmed().isEmpty());
}

void ArtikelHinzufuegenSeite::vorschlagUebernehmen(const NamensVorschlag& vorschlag)
{
    // The name is in the field already; the category follows where the form offers it.
    if (vorschlag.kategorie) {
        QComboBox* auswahl = _formular->kategorieAuswahl();
        // findData searches the combo's item data. If the suggested category is not there (i < 0),
        // the current selection stays.
        if (const int i = auswahl->findData(*vorschlag.kategorie); i >= 0)
            auswahl->setCurrentIndex(i);
    }
    // The shown name is the data language's: it fills that language's empty name field.
    if (vorschlag.anzeigename != vorschlag.name) {
        // namensFeld yields null when the current interface language has no field in _namen, and
        // then nothing is filled. A name the user already typed is never overwritten.
        if (SprachTextFeld* feld = _formular->namensFeld(UiUebersetzer::currentLanguage());
            feld && feld->text().trimmed().isEmpty())
            feld->setText(vorschlag.anzeigename);
    }
}

void ArtikelHinzufuegenSeite::zeigeFoto()
{
    QPixmap bild;
    // loadFromData detects the image format from the bytes themselves.
    if (_foto && bild.loadFromData(*_foto))
        _formular->zeigeFoto(bild);
    else if (_foto)
        _formular->zeigeFoto(QPixmap()); // an image Qt cannot show is still the picked photo
    else
        _formular->zeigeFotoKnopf();
}

QCoro::Task<> ArtikelHinzufuegenSeite::_fotoAuswaehlen()
{
    // The guard notices whether the page was destroyed while the picker was open, so nothing
    // touches its members after resuming.
    QPointer<ArtikelHinzufuegenSeite> self(this);
    const std::optional<QByteArray> bild = co_await bildWaehlen();
    // A cancelled pick keeps any earlier photo unchanged.
    if (!self || !bild)
        co_return;
    _foto = bild;
    zeigeFoto();
}

void ArtikelHinzufuegenSeite::_speichern()
{
    // Returns early on a closed page, so a late Enter or shortcut cannot produce a second result.
    if (istGeschlossen())
        return;
    // artikelAusFormular either fills e.result or leaves it empty and names the problem in
    // e.fehler.
    const HinzufuegenErgebnis e = artikelAusFormular(_formular->formular(), _foto, _formular->alsStandardprodukt());
    if (!e.result) {
        // The error becomes a message key shown by the notifier, and the page stays open with its
        // fields as they were.
        _notifier.zeigeNachricht(UiUebersetzer::translate(meldungsSchluessel(e.fehler)));
        return;
    }
    // The result is stored before schliessen, so code reacting to the close can already read it
    // through result().
    _result = e.result;
    schliessen();
}

} // namespace korbly
