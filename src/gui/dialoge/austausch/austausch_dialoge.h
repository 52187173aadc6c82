#pragma once

#include "core/state/austausch_prompts.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace korbly {

// The questions of the list and category exchange as dialogs over the window: modal, opened without
// a nested event loop, each answering when it closes. Esc cancels a dialog, Enter confirms it.
//
// Dialogs and their widgets (object names, for tests and screen readers):
// - export options: "export_optionen_dialog"; supermarket block "supermarkt_block" with the chips
//   "supermaerkte_alle", "supermaerkte_einzelne", one chip "supermarkt_" + id per supermarket, the line
//   "supermaerkte_anzahl", the check box "neuer_supermarkt_name" and the chip "neuer_supermarkt_name_chip";
//   category block "kategorie_block" with "kategorien_alle", "kategorien_einzelne", one chip
//   "kategorie_" + position per category, "kategorien_anzahl", "neuer_kategoriename",
//   "neuer_kategoriename_chip"; the check boxes "standardprodukte", "bilder"; "abbrechen", "exportieren"
// - import options: "import_optionen_dialog"; the line "artikel_anzahl"; supermarket block
//   "supermarkt_block" with "supermaerkte_alle", "supermaerkte_einzelne", one chip "datei_supermarkt_" +
//   position per name in the file, "supermarkt_name_aendern" and its chip "supermarkt_name_aendern_chip";
//   category block "kategorie_block" with "kategorien_alle", "kategorien_einzelne", "datei_kategorie_" +
//   position, "kategorie_name_aendern" and "kategorie_name_aendern_chip"; the check boxes
//   "standardprodukte", "bilder"; the heading "ziel_ueberschrift"; one chip "ziel_" + position per own
//   supermarket; the drop-down "alternativ_supermarkt"; "abbrechen", "weiter"
// - new name: "texteingabe_dialog"; field "texteingabe"; "abbrechen", "weiter"
// - import mode: "import_modus_dialog"; text "text"; "abbrechen", "ersetzen", "hinzufuegen"
// - progress: "fortschritt_dialog"; bar "fortschritt"; "abbrechen"
// - files: the desktop's file dialogs "speichern_datei_dialog", "pdf_speichern_datei_dialog",
//   "oeffnen_datei_dialog"
class AustauschDialoge final : public AustauschPrompts
{
public:
    // The interface texts by key; UiUebersetzer::translate (the current language) when left empty.
    using TextLookup = std::function<QString(const QString& key)>;

    explicit AustauschDialoge(QWidget* parent, TextLookup texte = {});

    QCoro::Task<std::optional<ListenExportOptionen>> exportOptionen(ListenExportFrage frage) override;
    QCoro::Task<std::optional<ListenImportOptionen>> importOptionen(ListenImportFrage frage) override;
    QCoro::Task<std::optional<ListenImportModus>> importModus(QString text) override;
    QCoro::Task<std::optional<QString>> waehleSpeicherPfad(QString titel, QString vorschlag) override;
    QCoro::Task<std::optional<QString>> waehlePdfSpeicherPfad(QString titel, QString vorschlag) override;
    QCoro::Task<std::optional<QString>> waehleOeffnenPfad(QString titel) override;
    std::unique_ptr<FortschrittAnzeige> zeigeFortschritt(QString titel) override;

    // The new-name dialog of both option dialogs: the title, one field that starts empty with the
    // title as hint, "Abbrechen" (none) and "Weiter" (the text exactly as typed, also "").
    QCoro::Task<std::optional<QString>> texteingabe(QString titel);

private:
    QString t(const QString& key) const;
    // Asks for a name and hands it to `setzen` while `dialog` is still open.
    QCoro::Task<> nameErfragen(QString titel, QPointer<QWidget> dialog, std::function<void(const QString&)> setzen);

    QPointer<QWidget> _parent;
    TextLookup _texte;
};

} // namespace korbly
