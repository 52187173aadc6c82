#pragma once

#include "core/state/notizbuch_prompts.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace korbly {

class NotizbuchPageState;

// The notebook page's questions as real dialogs over the page (modal, no nested event loop); files
// through the desktop's file dialogs ("JSON (*.json)", starting in the documents folder).
//
// Object names: "notizbuch_loeschen_dialog" ("abbrechen", "loeschen"); "konflikt_dialog" ("abbrechen",
// "umbenennen", "hinzufuegen"); "name_dialog" (field "name_feld"; "abbrechen", "ok"); the file dialogs
// "export_datei_dialog", "import_datei_dialog".
class GuiNotizbuchPrompts final : public NotizbuchPrompts
{
public:
    explicit GuiNotizbuchPrompts(QWidget* parent);

    QCoro::Task<bool> bestaetigeNotizbuchLoeschen(QString text) override;
    QCoro::Task<std::optional<QString>> waehleExportPfad(QString vorschlag) override;
    QCoro::Task<std::optional<QString>> waehleImportPfad() override;
    QCoro::Task<std::optional<NamensKonfliktWahl>> frageNamensKonflikt(QString text) override;
    QCoro::Task<std::optional<QString>> frageNeuenNamen(QString vorschlag) override;

private:
    QPointer<QWidget> _parent;
};

// A dialog with one text field: the title, the field's label, hint and start text, and the two
// buttons. None when cancelled; else the field's trimmed text.
// Object names: the dialog `objectName`, the field "name_feld", the buttons "abbrechen" and "ok".
QCoro::Task<std::optional<QString>> frageText(QWidget* parent, QString objectName, QString titel, QString label,
                                              QString hinweis, QString text, QString abbrechen, QString ok,
                                              bool mehrzeilig = false);

// The notebook management sheet over the page: choose, create, rename, delete, copy, export and
// import notebooks. Every change is stored at once; "Übernehmen" makes the working notebook current.
//
// Object names: the sheet "notizbuch_verwaltung"; "notizbuch_neu_button", "notizbuch_importieren_button";
// one row "notizbuch_" + position; in the expanded row the chips "chip_auswaehlen", "chip_umbenennen",
// "chip_exportieren", "chip_kopieren", "chip_loeschen"; "abbrechen", "uebernehmen".
QCoro::Task<> zeigeNotizbuchVerwaltung(QWidget* parent, NotizbuchPageState* state);

} // namespace korbly
