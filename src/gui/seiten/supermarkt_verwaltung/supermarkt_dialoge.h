#pragma once

#include "core/state/supermarkt_verwaltung_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace korbly {

// The dialogs of the supermarket management, drawn over the page: modal, opened without a nested
// event loop, each answering when it closes.
//
// Dialogs and their widgets (object names, for tests and screen readers):
// - add / edit: "supermarkt_dialog"; the name field "supermarkt_name"; the palette "farb_palette" with
//   its cells "farbzelle_0" …; the chosen colour's swatch "farb_vorschau" and text "farb_text";
//   "abbrechen", "hinzufuegen_btn" (add) or "speichern" (edit)
// - delete: "supermarkt_loeschen_dialog"; its text "text"; with articles the choices "artikel_verschieben"
//   (with the target list "ziel_supermarkt") and "liste_loeschen"; "abbrechen", "loeschen"
// - category order: "reihenfolge_dialog"; the list "reihenfolge_liste"; "abbrechen", "standard",
//   "speichern"
class GuiSupermarktVerwaltungPrompts final : public SupermarktVerwaltungPrompts
{
public:
    // The interface texts by key; UiUebersetzer::translate (the current language) when left empty.
    using TextLookup = std::function<QString(const QString& key)>;

    explicit GuiSupermarktVerwaltungPrompts(QWidget* parent, TextLookup texte = {});

    QCoro::Task<std::optional<SupermarktEingabe>> neuerSupermarkt(QString startFarbe) override;
    QCoro::Task<std::optional<SupermarktEingabe>> supermarktBearbeiten(QString name, QString farbe) override;
    QCoro::Task<std::optional<SupermarktLoeschAntwort>> supermarktLoeschen(SupermarktLoeschFrage frage) override;
    QCoro::Task<std::optional<QStringList>> kategorieReihenfolge(QString titel, QStringList reihenfolge,
                                                                QStringList standard) override;

    // The text of the delete dialog for a supermarket name and the number of articles on its list.
    static QString loeschText(const TextLookup& texte, const QString& name, qsizetype anzahl);

private:
    QString t(const QString& key) const;
    QCoro::Task<std::optional<SupermarktEingabe>> eingabeDialog(bool neu, QString name, QString farbe);

    QPointer<QWidget> _parent;
    TextLookup _texte;
};

} // namespace korbly
