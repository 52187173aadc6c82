#pragma once

#include "core/state/kategorien_verwaltung_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace korbly {

// The category management page's questions as dialogs over the window; the editor is a page of its
// own, opened through `editor`.
//
// Dialogs and their widgets (object names, for tests and screen readers):
// - delete: "kategorie_loeschen_dialog"; with articles the choices "artikel_verschieben" with the
//   drop-down "ziel_kategorie" and "artikel_loeschen"; "abbrechen", "loeschen"
// - merge selection: "zusammenfuehren_auswahl_dialog"; chips "auswahl_" + position, target chips
//   "ziel_" + position, the line "auswahl_anzahl"; "abbrechen", "weiter"
// - merge name: "zusammenfuehren_name_dialog"; field "kategoriename", check box
//   "urspruengliche_loeschen"; "abbrechen", "zusammenfuehren"
class GuiKategorienVerwaltungPrompts final : public KategorienVerwaltungPrompts
{
public:
    using Editor = std::function<QCoro::Task<std::optional<Kategorie>>(KategorieEditorEingabe)>;

    GuiKategorienVerwaltungPrompts(QWidget* parent, QString sprache, Editor editor);

    QCoro::Task<std::optional<Kategorie>> kategorieEditor(KategorieEditorEingabe eingabe) override;
    QCoro::Task<std::optional<KategorieLoeschenAntwort>> kategorieLoeschen(KategorieLoeschenFrage frage) override;
    QCoro::Task<std::optional<QList<int>>> zusammenfuehrenAuswahl(QList<Kategorie> kategorien) override;
    QCoro::Task<std::optional<ZusammenfuehrenAntwort>> zusammenfuehrenName(QString vorschlag) override;

private:
    QString t(const char* key) const;

    QPointer<QWidget> _parent;
    QString _sprache;
    Editor _editor;
};

} // namespace korbly
