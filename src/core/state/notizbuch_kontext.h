#pragma once

#include "core/models/enums/mengeneinheit.h"
#include "core/models/kategorie.h"
#include "core/models/notizbuch.h"
#include "core/models/supermarkt.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace korbly {

// One line of a note on its way into a shopping list.
struct ArtikelAusNotiz
{
    QString name;         // the name read from the line
    QString supermarktId; // the list that receives the article
    std::optional<QString> kategorie;
    qint64 anzahl = 1;
    std::optional<Mengeneinheit> einheit;
    std::optional<double> menge;
    std::optional<QString> originalText; // the German wording of the name, when one was found
    std::optional<QString> quelleSprache;
};

// What became of one line.
enum class NotizArtikelErgebnis {
    erstellt,     // a new article
    hochgezaehlt, // an article of that name was counted up
    beibehalten,  // an article of that name was kept as it was
    abgebrochen,  // the duplicate question was cancelled: nothing changed
    zielUnlesbar, // the target list in the store could not be read; it was kept and not written
};

// Whether the line counts as distributed (its note may be marked).
inline bool zaehltAlsVerteilt(NotizArtikelErgebnis e)
{
    return e == NotizArtikelErgebnis::erstellt || e == NotizArtikelErgebnis::hochgezaehlt
           || e == NotizArtikelErgebnis::beibehalten;
}

// What the notebook page works with: the main page's notebooks, read afresh after every change, and
// its operations. The main page owns the notebooks and stores every change at once.
struct NotizbuchKontext
{
    std::function<QList<Notizbuch>()> notizbuecher;
    std::function<std::optional<QString>()> aktuellesNotizbuchId;
    // Each note operation works on the main page's current notebook (falling back to the first one);
    // false when nothing was changed.
    std::function<bool(const Notiz&)> onNotizHinzufuegen;
    std::function<bool(const Notiz&)> onNotizLoeschen;
    std::function<bool(const Notiz&)> onNotizBearbeiten;
    // The main page takes the list and the current notebook id as its own and stores them.
    std::function<void(const QList<Notizbuch>&, const std::optional<QString>&)> onNotizbuecherGeaendert;
    // The same after a notebook was deleted (the main page records it for undo); none: the deletion
    // goes to onNotizbuecherGeaendert.
    std::function<void(const QList<Notizbuch>&, const std::optional<QString>&)> onNotizbuchGeloescht;
    // Registers `neuLesen`, called (while `empfaenger` lives) whenever an undo or redo changed the
    // notebooks from outside the page.
    std::function<void(QObject* empfaenger, std::function<void()> neuLesen)> beiWiederherstellung;
    QList<Supermarkt> supermaerkte;
    QList<Kategorie> kategorien;
    // Builds or counts up the article of one line and stores the list concerned.
    std::function<QCoro::Task<NotizArtikelErgebnis>(ArtikelAusNotiz)> onArtikelErstellen;
    // Online translation of a text from the data language into German; none on failure.
    std::function<QCoro::Task<std::optional<QString>>(QString)> onUebersetzen;
    // The main page draws itself anew.
    std::function<void()> onAktualisieren;
    QString sprache = QStringLiteral("de");
    QString spracheingabeModus = QStringLiteral("tastatur");
    QString uebersetzungsModus = QStringLiteral("online");
    bool autokorrektur = true;
};

} // namespace korbly
