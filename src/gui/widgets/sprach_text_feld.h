#pragma once

#include "core/platform/spracherkennung.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace korbly {

// What a voice text field is made with. All callbacks are optional: an owner that gives none gets
// a plain input with dictation (the add and edit pages).
struct SprachTextFeldOptionen
{
    QString label;   // shown above the field; empty: no label
    QString hinweis; // shown in the field while it is empty
    bool autofokus = false;
    bool autokorrektur = true;                                 // the setting "autokorrektur"
    QString spracheingabeModus = QStringLiteral("tastatur"); // the setting "spracheingabeModus"

    // Enter was pressed in the field; receives the field's text.
    std::function<void(const QString& text)> onAbsenden;
    // A final dictation result was put into the field; receives the field's new text.
    std::function<void(const QString& text)> onSpracheingabe;
    // A command word at the end of the text was carried out; receives "hinzufuegen" or "zurueck".
    std::function<void(const QString& befehl)> onBefehl;

    // The recogniser to dictate with; null: the process's shared one (gemeinsameSpracherkennung).
    // It must outlive the field.
    Spracherkennung* spracherkennung = nullptr;
};

// A one-line text input that also takes dictation and reacts to a command word at the end of its
// text, typed, dictated or set by the owner:
//   "ok", "okay", "okey", "fertig", "speichern", "absenden", "hinzufügen", "hinzufuegen" — the word
//       is removed and onBefehl("hinzufuegen") asks the owner to take the text;
//   "löschen", "loeschen" — the field is emptied;
//   "zurück", "zurueck" — the word is removed and onBefehl("zurueck") asks the owner to undo.
// Words are compared after lower-casing and removing ".", "!" and "?". A command runs
// befehlVerzoegerung (200 ms) after its word appeared; afterwards changes of the text are not
// inspected for freigabeVerzoegerung (500 ms) more, so the command's own edit starts no other.
//
// The microphone button follows the mode: "app" and "beide" offer it when the recogniser says it is
// available; "tastatur" (and any other value) never asks the recogniser. Command words work in every
// mode. A dictation runs from a press of the button until a final result with words arrives, the
// button is pressed again, or the recogniser ends listening on its own; a final result adds its
// words to the text, after a space when the field already holds text.
//
// The text and cursor live in eingabe(), which the owner reads and sets directly. Callbacks run on
// the interface thread; they may set the field's text, and may remove the field with deleteLater().
class SprachTextFeld : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool autokorrektur READ autokorrektur WRITE setAutokorrektur)
    Q_PROPERTY(QString spracheingabeModus READ spracheingabeModus WRITE setSpracheingabeModus)

public:
    static constexpr std::chrono::milliseconds standardBefehlVerzoegerung{200};
    static constexpr std::chrono::milliseconds standardFreigabeVerzoegerung{500};

    explicit SprachTextFeld(SprachTextFeldOptionen optionen = {}, QWidget* parent = nullptr);
    ~SprachTextFeld() override;

    // The text input (object name "sprach_text_feld_eingabe"): text, cursor, focus.
    QLineEdit* eingabe() const { return _eingabe; }
    QString text() const;
    void setText(const QString& text);

    // The microphone button (object name "sprach_text_feld_mikrofon"); hidden unless offered.
    QToolButton* mikrofonKnopf() const { return _mikrofon; }
    // The line under the field while a dictation runs (object name "sprach_text_feld_zuhoeren"):
    // "Ich höre zu…", then what the recogniser has heard so far. The field's text changes only with
    // the final result.
    QLabel* zuhoerenZeile() const { return _zuhoeren; }

    QString label() const { return _optionen.label; }
    void setLabel(const QString& label);
    QString hinweis() const { return _optionen.hinweis; }
    void setHinweis(const QString& hinweis);

    // Kept for the text input. Qt's desktop input has no automatic word correction; when off, the
    // input asks input methods for no predictive text (Qt::ImhNoPredictiveText).
    bool autokorrektur() const { return _optionen.autokorrektur; }
    void setAutokorrektur(bool an);

    // "tastatur", "app" or "beide". Switching to "app" or "beide" asks the recogniser once if it has
    // not said yet that it is available; switching to "tastatur" ends a running dictation.
    QString spracheingabeModus() const { return _optionen.spracheingabeModus; }
    void setSpracheingabeModus(const QString& modus);

    void setOnAbsenden(std::function<void(const QString&)> callback);
    void setOnSpracheingabe(std::function<void(const QString&)> callback);
    void setOnBefehl(std::function<void(const QString&)> callback);

    // The state, for owners and tests.
    bool hoertZu() const { return _hoertZu; }
    bool spracheVerfuegbar() const { return _spracheVerfuegbar; }
    bool befehlAktiv() const { return _befehlAktiv; }
    bool mikrofonAngeboten() const;

    // The two delays; tests shorten them.
    std::chrono::milliseconds befehlVerzoegerung() const;
    void setBefehlVerzoegerung(std::chrono::milliseconds dauer);
    std::chrono::milliseconds freigabeVerzoegerung() const;
    void setFreigabeVerzoegerung(std::chrono::milliseconds dauer);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> _initSpeech();
    QCoro::Task<> _toggleListening();
    void _onSpeechResult(const SpracherkennungsErgebnis& result);
    void _onListeningEnded();
    // Shows what the recogniser has to tell about a failure in the page's message bar.
    void _zeigeFehlermeldung();
    // The listening line with the words heard so far (none: only "Ich höre zu…").
    void _zeigeZwischenergebnis(const QString& woerter);
    void _onTextChanged();
    void _processCommand(const QString& word, const QStringList& words);
    void _resetCommandState();
    void _befehlFaellig();
    void _zeichneMikrofon();
    bool _modusMitMikrofon() const;

    SprachTextFeldOptionen _optionen;
    Spracherkennung& _spracherkennung;
    bool _hoertZu = false;
    bool _spracheVerfuegbar = false;
    bool _befehlAktiv = false;

    bool _autofokusErledigt = false;
    int _diktat = 0; // counts dictations; handlers of an earlier one are ignored
    QString _befehlWort; // the command word waiting for befehlVerzoegerung
    QTimer _befehlTimer;
    QTimer _freigabeTimer;

    QLabel* _label = nullptr;
    QLineEdit* _eingabe = nullptr;
    QToolButton* _mikrofon = nullptr;
    QLabel* _zuhoeren = nullptr;
};

} // namespace korbly
