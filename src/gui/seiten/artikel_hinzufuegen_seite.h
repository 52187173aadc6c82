#pragma once

#include "core/models/kategorie.h"
#include "core/state/artikel_formular.h"
#include "core/state/namens_vorschlaege.h"
#include "gui/seiten/artikel_seite.h"

#include <optional>

class QToolButton;

namespace korbly {

class AppEinstellungen;
class ArtikelFormularWidget;
class BildAuswahl;
class NamensVorschlagPopup;
class Notifier;

// The add-article page: the article form with the standard-product check row. It changes no list and
// stores nothing but a picked photo; `result()` holds the new article once "Hinzufügen" succeeded,
// and then the page closes.
//
// While the German name is typed, the standard products and the names on the lists (`verlauf`) are
// suggested; taking one fills the name and selects its category.
//
// Object names: "barcode_button", "text_scan_button", "hinzufuegen_button" in the title bar; the
// form's fields (ArtikelFormularWidget); the suggestion list "namens_vorschlaege".
class ArtikelHinzufuegenSeite : public ArtikelSeite
{
    Q_OBJECT

public:
    ArtikelHinzufuegenSeite(AppEinstellungen& einstellungen, const QList<Kategorie>& kategorien, Notifier& notifier,
                            BildAuswahl& bildAuswahl, QList<VerlaufsName> verlauf = {}, QWidget* parent = nullptr);

    const std::optional<ArtikelHinzufuegenResult>& result() const { return _result; }
    ArtikelFormularWidget* formular() const { return _formular; }
    NamensVorschlagPopup* vorschlaege() const { return _vorschlaege; }
    QToolButton* hinzufuegenKnopf() const { return _hinzufuegen; }
    // The picked image, not yet stored.
    const std::optional<QByteArray>& foto() const { return _foto; }

    void _speichern();
    QCoro::Task<> _fotoAuswaehlen();

private:
    void zeichneHinzufuegen();
    void zeigeFoto();
    void vorschlagUebernehmen(const NamensVorschlag& vorschlag);

    ArtikelFormularWidget* _formular = nullptr;
    NamensVorschlagPopup* _vorschlaege = nullptr;
    QToolButton* _hinzufuegen = nullptr;
    std::optional<QByteArray> _foto;
    std::optional<ArtikelHinzufuegenResult> _result;
};

} // namespace korbly
