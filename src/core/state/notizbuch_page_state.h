#pragma once

#include "core/models/notizbuch.h"
#include "core/state/notizbuch_kontext.h"
#include "core/state/standard_produkt_suche.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace korbly {

class Notifier;
class NotizbuchPrompts;

// The notebook page's state: the notes of the current notebook, the two selection modes, the
// distribution of notes into a supermarket's list, and the management of notebooks (create, rename,
// delete, choose, copy notes, export and import of notebook files).
//
// The main page owns the notebooks; this page keeps a copy that it reads afresh after every change,
// and hands every change to the main page at once, which stores it.
class NotizbuchPageState : public QObject
{
    Q_OBJECT

public:
    // The notifier and the prompts are not owned and must outlive this object; without prompts every
    // question is answered with "cancel".
    NotizbuchPageState(NotizbuchKontext kontext, Notifier& notifier, NotizbuchPrompts* prompts = nullptr,
                       QObject* parent = nullptr);

    const NotizbuchKontext& kontext() const { return _kontext; }

    // ---- State ----
    QList<Notizbuch> _notizbuecher;
    std::optional<QString> _aktuellesNotizbuchId;
    QSet<QString> _ausgewaehlteNotizen;
    std::optional<QString> _ausgewaehlterSupermarktId;
    std::optional<QString> _ausgewaehlteKategorie;
    bool _verteilenModus = false;
    bool _zuruecknehmenModus = false;
    bool _verarbeitung = false;
    int _verarbeitet = 0;
    int _gesamt = 0;

    // ---- Derived values ----
    const Notizbuch* _aktuellesNotizbuch() const;
    QList<Notiz> _notizen() const;
    bool hatVerteilteNotizen() const;
    // Whether the note shows a check box in the current mode.
    bool istAuswaehlbar(const Notiz& notiz) const;
    // "Notizbuch: <name>"
    QString titel() const;
    // "Verarbeite 3 von 10..."
    QString fortschrittText() const;
    // "2 Notizen ausgewählt"
    QString ausgewaehltText() const;
    // The interface text of a key in the page's language.
    QString t(const QString& key) const;
    // When a note was written, as the card shows it: "08:05" today, "Gestern", "Vor 3 Tagen", else
    // "3.11.2024". A time after `jetzt` shows its date.
    QString _formatDate(const QDateTime& zeit, const QDateTime& jetzt = QDateTime::currentDateTime()) const;

    // ---- Notes ----
    // Adds a note of the trimmed text to the current notebook. False (nothing added) for a blank text.
    bool _notizHinzufuegen(const QString& eingabe);
    bool _notizHinzufuegenVonSpracheingabe(const QString& text);
    // A command word of the input field: "hinzufuegen" adds the input, "zurueck" deletes the newest note.
    // True when the input was taken.
    bool _befehl(const QString& befehl, const QString& eingabe);
    // The note's new text; false (nothing changed) for a blank text or an unknown note.
    bool _notizBearbeiten(const QString& id, const QString& text);
    bool _notizLoeschen(const QString& id);

    // ---- Modes ----
    void _verteilenModusEin();
    void _zuruecknehmenModusEin();
    // Leaves either mode and empties the selection.
    void _modusBeenden();
    void _auswahlUmschalten(const QString& id);
    void _alleVerteiltenAuswaehlen();
    // Marks the selected distributed notes as not distributed.
    void _notizenZuruecknehmen();

    // ---- Distribution ----
    void _setzeSupermarkt(const QString& id);
    void _setzeKategorie(const QString& name);
    QCoro::Task<> _notizenVerteilen();
    // Stops a running distribution after the line being worked on; what was done is kept.
    void _verteilenAbbrechen();
    static std::optional<StandardProduktInfo> _sucheStandardProduktInKategorien(const QString& name,
                                                                               const QList<Kategorie>& kategorien);

    // ---- Notebooks ----
    // Each change is handed to the main page (and stored) at once.
    QString _notizbuchNeu(const QString& name);
    bool _notizbuchUmbenennen(const QString& id, const QString& name);
    // Asks first when the notebook holds notes; the last notebook is never deleted. A deleted current
    // notebook is replaced by the first remaining one.
    QCoro::Task<bool> _notizbuchLoeschen(QString id);
    // Makes the notebook the current one (on the page and the main page).
    void _notizbuchAuswaehlen(const QString& id);
    // Copies the notes with the given ids (in the source's order) to the end of the target as new,
    // not distributed notes. Answers the number copied.
    int _kopiereNotizenZwischenBuechern(const QString& quelleId, const QString& zielId, const QSet<QString>& ids);
    QCoro::Task<> _exportiereNotizbuch(QString id);
    // Imports a notebook file; answers the id of the notebook that received the notes.
    QCoro::Task<std::optional<QString>> _importiereNotizbuch();
    void _speichernNotizbuecher();

    // The clash dialog's text.
    static QString konfliktText(const QString& name, qsizetype anzahlNotizen);

Q_SIGNALS:
    // The state changed; the page draws itself anew.
    void geaendert();
    // Only the progress of a running distribution changed.
    void fortschritt();

private:
    void _neuLaden();
    Notiz* notizImAktuellen(const QString& id);
    Notizbuch* notizbuch(const QString& id);
    void nachricht(const QString& text);

    NotizbuchKontext _kontext;
    Notifier& _notifier;
    NotizbuchPrompts* _prompts;
    bool _abbrechenAngefordert = false;
};

} // namespace korbly
