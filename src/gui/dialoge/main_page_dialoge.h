#pragma once

#include "core/state/main_page_prompts.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace korbly {

// The main page's questions as real dialogs over the page: modal, opened without a nested event loop,
// each answering when it closes.
//
// Dialogs and their widgets (object names, for tests and screen readers):
// - move: "verschieben_dialog"; one row "ziel_" + supermarket id per candidate; "abbrechen"
// - delete all: "alle_loeschen_dialog"; check box "auch_kategorien_loeschen"; "abbrechen", "loeschen"
// - reset: "zuruecksetzen_dialog"; "abbrechen", "zuruecksetzen"
// - colour: "farbe_dialog"; swatches "farbe_" + the six hex digits ("farbe_FFD700"), "farbe_entfernen";
//   "abbrechen"
// - category delete: "kategorie_loeschen_dialog"; with articles "artikel_verschieben" with the drop-down
//   "ziel_kategorie" and "artikel_loeschen"; "abbrechen", "loeschen"
// - update: "update_dialog"; "spaeter", "jetzt_aktualisieren"
// - duplicate of a note's line: "duplikat_dialog"; text "duplikat_text", spin box "duplikat_anzahl" (1 to 999);
//   "abbrechen", "beibehalten", "hinzufuegen"
class GuiMainPagePrompts final : public MainPagePrompts
{
public:
    // The interface texts by key; UiUebersetzer::translate (the current language) when left empty.
    using TextLookup = std::function<QString(const QString& key)>;

    // The eleven colours of the colour dialog, in their order.
    static const QStringList& farbPalette();

    explicit GuiMainPagePrompts(QWidget* parent, TextLookup texte = {});

    QCoro::Task<std::optional<QString>> waehleZielSupermarkt(QList<Supermarkt> kandidaten, int anzahl) override;
    QCoro::Task<std::optional<bool>> bestaetigeAlleLoeschen() override;
    QCoro::Task<bool> bestaetigeZuruecksetzen() override;
    QCoro::Task<std::optional<FarbWahl>> waehleFarbe(std::optional<QString> aktuelleFarbe) override;
    QCoro::Task<std::optional<KategorieLoeschenAntwort>> kategorieLoeschen(KategorieLoeschenFrage frage) override;
    QCoro::Task<bool> bestaetigeUpdate(QString version, bool mitDownload) override;
    QCoro::Task<std::optional<DuplikatAntwort>> frageDuplikat(DuplikatFrage frage) override;

private:
    QString t(const QString& key) const;

    QPointer<QWidget> _parent;
    TextLookup _texte;
};

} // namespace korbly
