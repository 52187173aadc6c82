#pragma once

#include "core/models/kategorie.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korbly {

class AnfrageAbbruch;
class KategorieEditorState;
class MlTranslator;
class Notifier;

// What the category editor is opened with.
struct KategorieEditorEingabe
{
    // The category to edit; none for a new one.
    std::optional<Kategorie> kategorie;
    bool mehrsprachig = true;
    QString aktuelleSprache = QStringLiteral("de");
    // The names the other categories carry: the editor refuses them as the German name.
    QStringList vergebeneNamen;
};

// The texts of the missing-translations dialog, in the current language.
struct FehlendeUebersetzungenDialog
{
    QString titel;
    QString text;     // the sentence followed by the missing languages' German names
    QString info;     // the German name and the number of German products
    QString automatisch;
    QString schrittweise;
    QString abbrechen;
    bool online = true; // false: the automatic button reads "Online nicht verfügbar" and cannot be pressed
};

// The labels of the dialog for one language of the step-by-step translation.
struct EinzelneSpracheTexte
{
    QString titel;
    QString nameLabel;
    QString produkteLabel;
    QString weiter;
    QString uebersetzen;
    QString produkteUebersetzen;
    QString speichern;
    QString original; // "Deutsch: " + the German name, or "Original: " + it
};

// The questions of the category editor. The GUI answers them with dialogs over the page; tests answer
// with scripted values. None: the dialog was cancelled.
class KategorieEditorPrompts
{
public:
    virtual ~KategorieEditorPrompts() = default;

    enum class UebersetzungsWeg { automatisch, schrittweise };
    virtual QCoro::Task<std::optional<UebersetzungsWeg>> fehlendeUebersetzungen(FehlendeUebersetzungenDialog dialog) = 0;

    // The dialog for language `sprache` of the step-by-step translation. It edits the state's fields
    // of that language and runs its translate buttons through the state (nameUebersetzen,
    // produkteUebersetzen, produkteStoppen). `letzte`: no language follows (Save instead of Next).
    enum class EinzelAntwort { weiter, speichern };
    virtual QCoro::Task<std::optional<EinzelAntwort>> einzelneSprache(KategorieEditorState& state, QString sprache,
                                                                      bool letzte) = 0;

    // A message with one "ok" button.
    virtual QCoro::Task<> fehler(QString titel, QString text) = 0;
};

// The services of the category editor.
struct KategorieEditorDienste
{
    Notifier* notifier = nullptr;            // required
    KategorieEditorPrompts* prompts = nullptr; // none: every dialog answers "cancel"
    // The online translator; none: every online translation fails.
    MlTranslator* translator = nullptr;
    // Whether the internet can be reached; none: a lookup of a well-known host, 5 seconds at most.
    std::function<QCoro::Task<bool>()> internetPruefung;
    // Receives the finished category; the caller stores it.
    std::function<void(const Kategorie&)> onGespeichert;
};

// The category editor's state: the name and product fields of the five data languages, the icon,
// saving with the German-name lookup, the missing-translations dialog, the automatic run and the
// step-by-step translation. GUI-free; the page renders it and forwards user actions.
class KategorieEditorState : public QObject
{
    Q_OBJECT

public:
    KategorieEditorState(KategorieEditorEingabe eingabe, KategorieEditorDienste dienste, QObject* parent = nullptr);
    ~KategorieEditorState() override;

    // "de", "pl", "en", "cs", "nl".
    static const QStringList& alleSprachen();
    // The German name of a language ("Polnisch", "Englisch", "Tschechisch", "Niederländisch"); empty
    // for any other code.
    static QString _getSpracheName(const QString& code);
    // A list field split at "," with pieces trimmed and empty pieces dropped.
    static QStringList teile(const QString& feld);
    // An online answer made fit for a name: markup removed, entities decoded, commas removed, white
    // space trimmed and collapsed. None when nothing is left.
    static std::optional<QString> bereinigeAntwort(const std::optional<QString>& antwort);
    // The labels of the step-by-step dialog for language `sprache` in the interface language.
    EinzelneSpracheTexte einzelneSpracheTexte(const QString& sprache) const;

    // ---- Fields ----
    QHash<QString, QString> nameControllers;     // language → name field
    QHash<QString, QString> produkteControllers; // language → product field (comma separated)
    std::optional<qint64> _ausgewaehltesIcon;
    // The step-by-step dialog's product translation.
    bool _produkteUebersetzungLaeuft = false;
    bool _nameUebersetzungLaeuft = false;
    double _fortschritt = 0;
    QString _fortschrittText;

    // The automatic run's progress dialog.
    bool _automatikLaeuft = false;
    int _erledigt = 0;
    int _gesamt = 0;
    QString _statusText; // empty: "Wird übersetzt..." in the dialog
    QString _detailText;

    // A wait that shows a busy indicator (German-name lookup, connection check): its text, or empty.
    QString _warteText;
    // A save is running (from the press of Save until its dialogs and translations are done).
    bool _speichertGerade = false;

    bool istNeu() const { return !_eingabe.kategorie; }
    bool mehrsprachig() const { return _eingabe.mehrsprachig; }
    const QString& aktuelleSprache() const { return _eingabe.aktuelleSprache; }
    // The languages shown: all five with multilingual mode on, "de" alone with it off.
    const QStringList& _sprachen() const { return _gezeigteSprachen; }
    // The status line of the progress dialog as shown.
    QString statusZeile() const;
    // The German name and products the current dialog works with.
    const QString& deName() const { return _deName; }
    const QStringList& deProdukte() const { return _deProdukte; }

    // Something differs from what the page was opened with (and it was not saved).
    bool hatAenderungen() const;

    // ---- Operations ----
    void setName(const QString& sprache, const QString& text);
    void setProdukte(const QString& sprache, const QString& text);
    // Chooses an icon; the chosen one again leaves the category without icon.
    void iconWaehlen(qint64 codePoint);

    // Save: validates, resolves the German name, checks for missing translations and either opens
    // the translation dialog or finishes the category. Does nothing while a save runs.
    QCoro::Task<> _speichern();
    // Aborts the automatic run: the current request ends, filled fields stay, nothing is saved.
    void automatikAbbrechen();
    // The step-by-step dialog's buttons.
    QCoro::Task<> nameUebersetzen(QString sprache);
    QCoro::Task<> produkteUebersetzen(QString sprache);
    void produkteStoppen();
    // The page closes: every request ends, nothing more happens.
    void dispose();

    QCoro::Task<> _zeigeUebersetzungsDialog(QStringList fehlend, QString deName, QStringList produkte);
    QCoro::Task<> _pruefeInternetUndZeigeDialog(FehlendeUebersetzungenDialog dialog, QStringList fehlend, QString deName,
                                                QStringList produkte);
    QCoro::Task<bool> _hatInternetVerbindung();
    QCoro::Task<> _fuehreOnlineUebersetzungAus(QStringList fehlend, QString deName, QStringList produkte);
    QCoro::Task<> _starteSchrittweiseUebersetzung(QStringList fehlend, QString deName, QStringList produkte);
    QCoro::Task<> _zeigeEinzelneSpracheDialog(QString sprache, QString deName, QStringList produkte, QStringList rest);

Q_SIGNALS:
    // The state changed fields (translations filled in, the German name found): the page shows them.
    void felderGeaendert();
    // The automatic run began, moved on or ended (`_automatikLaeuft`).
    void automatikGeaendert();
    // The step-by-step dialog's translation moved on (`_produkteUebersetzungLaeuft`, `_fortschritt`).
    void schrittGeaendert();
    // A wait began or ended (`_warteText`), or a save began or ended (`_speichertGerade`).
    void wartenGeaendert();
    // The category was handed over: the page closes.
    void fertig();

private:
    QCoro::Task<> speichernAblauf();
    QCoro::Task<std::optional<QString>> uebersetze(QString text, QString sprache);
    QCoro::Task<std::optional<QString>> uebersetzeNachDeutsch(QString text, QString sprache);
    void neuerAbbruch();
    void setWarteText(const QString& text);
    QString ui(const char* key) const;
    // Lines "Englisch: 3 (4)" for every shown language whose product count differs from the German one.
    QStringList produktAnzahlFehler(const QStringList& sprachen, qsizetype n) const;
    QString anzahlFehlerText() const;

    KategorieEditorEingabe _eingabe;
    KategorieEditorDienste _dienste;
    QStringList _gezeigteSprachen;
    QHash<QString, QString> _startNamen;
    QHash<QString, QString> _startProdukte;
    std::optional<qint64> _startIcon;
    QString _deName;
    QStringList _deProdukte;
    QPointer<AnfrageAbbruch> _abbruch;
    bool _automatikAbgebrochen = false;
    bool _produkteGestoppt = false;
    bool _geschlossen = false;
    bool _gespeichert = false;
};

} // namespace korbly
