#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace korbly {

// The answer of the dialog shown when an imported notebook is named like an existing one.
enum class NamensKonfliktWahl { abbrechen, umbenennen, hinzufuegen };

// The questions of the notebook page's operations. The GUI answers them with real dialogs; tests
// answer with scripted values. None means the dialog was closed without a choice.
class NotizbuchPrompts
{
public:
    virtual ~NotizbuchPrompts() = default;

    // Deleting a notebook that holds notes. True when the user chose to delete.
    virtual QCoro::Task<bool> bestaetigeNotizbuchLoeschen(QString text) = 0;

    // The file save dialog for a notebook file, starting with the suggested file name.
    virtual QCoro::Task<std::optional<QString>> waehleExportPfad(QString vorschlag) = 0;
    // The file open dialog for a notebook file.
    virtual QCoro::Task<std::optional<QString>> waehleImportPfad() = 0;

    // An imported notebook is named like an existing one; `text` explains the choices.
    virtual QCoro::Task<std::optional<NamensKonfliktWahl>> frageNamensKonflikt(QString text) = 0;
    // A new name for an imported notebook, starting with the proposal; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> frageNeuenNamen(QString vorschlag) = 0;
};

} // namespace korbly
