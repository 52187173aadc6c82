#pragma once

#include "core/state/kategorie_editor_state.h"

#include <QPointer>
#include <QWidget>

namespace korbly {

// The category editor's questions as dialogs over the window.
//
// Dialogs and their widgets (object names, for tests and screen readers):
// - missing translations: "uebersetzungen_fehlen_dialog"; "abbrechen", "schrittweise", "automatisch"
// - one language: "einzelne_sprache_dialog"; fields "einzel_name", "einzel_produkte"; buttons
//   "abbrechen", "uebersetzen", "produkte_uebersetzen", "stopp", "weiter" or "speichern"; the progress
//   "einzel_fortschritt" and its line "einzel_fortschritt_text"
// - message: "fehler_dialog"; "ok"
// - leaving with unsaved changes: "verwerfen_dialog"; "abbrechen", "verwerfen"
class GuiKategorieEditorPrompts final : public KategorieEditorPrompts
{
public:
    explicit GuiKategorieEditorPrompts(QWidget* parent);

    QCoro::Task<std::optional<UebersetzungsWeg>> fehlendeUebersetzungen(FehlendeUebersetzungenDialog dialog) override;
    QCoro::Task<std::optional<EinzelAntwort>> einzelneSprache(KategorieEditorState& state, QString sprache,
                                                              bool letzte) override;
    QCoro::Task<> fehler(QString titel, QString text) override;

    // "Änderungen verwerfen?": true when the user chose to discard.
    QCoro::Task<bool> aenderungenVerwerfen(QString sprache);

private:
    QPointer<QWidget> _parent;
};

} // namespace korbly
