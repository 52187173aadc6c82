#pragma once

#include "core/state/artikel_bearbeiten_state.h"
#include "gui/seiten/artikel_seite.h"

#include <memory>

class QMenu;
class QToolButton;

namespace korbly {

class AppEinstellungen;
class ArtikelFormularWidget;
class BildAuswahl;
class Notifier;

// The edit-article page: the article form filled from the article, without the standard-product
// row; saving writes the form into the article and hands it to the owner. The title bar shows the
// scanner buttons and (while the typed name is a standard product) the removal action as icons when
// the page is wider than 400 pixels, else in a menu.
//
// Object names: "barcode_button", "text_scan_button", "standardprodukt_entfernen_button",
// "mehr_button" (the narrow menu: actions "menue_barcode", "menue_text_scan",
// "menue_standardprodukt_entfernen"), "speichern_button"; the removal dialog
// "standardprodukt_entfernen_dialog" with "abbrechen" and "loeschen".
class ArtikelBearbeitenSeite : public ArtikelSeite
{
    Q_OBJECT

public:
    ArtikelBearbeitenSeite(AppEinstellungen& einstellungen, ArtikelBearbeitenKontext kontext, Notifier& notifier,
                           BildAuswahl& bildAuswahl, QWidget* parent = nullptr);
    ~ArtikelBearbeitenSeite() override;

    ArtikelBearbeitenState& state() { return *_state; }
    ArtikelFormularWidget* formular() const { return _formular; }
    QToolButton* speichernKnopf() const { return _speichernKnopf; }
    QToolButton* mehrKnopf() const { return _mehr; }
    QMenu* mehrMenue() const { return _menue; }
    bool schmal() const;

    void _speichern();
    QCoro::Task<> _standardProduktEntfernenDialog();
    QCoro::Task<> _fotoAuswaehlen();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void zeichneTitelleiste();
    void zeichneFoto();

    std::unique_ptr<ArtikelBearbeitenState> _state;
    ArtikelFormularWidget* _formular = nullptr;
    QToolButton* _barcode = nullptr;
    QToolButton* _textScan = nullptr;
    QToolButton* _entfernen = nullptr;
    QToolButton* _mehr = nullptr;
    QMenu* _menue = nullptr;
    QAction* _menueEntfernen = nullptr;
    QToolButton* _speichernKnopf = nullptr;
};

} // namespace korbly
