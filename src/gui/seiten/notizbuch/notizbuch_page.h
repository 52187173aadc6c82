#pragma once

#include "core/state/notizbuch_kontext.h"
#include "gui/seiten/seite.h"

#include <QFrame>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace korbly {

class GuiNotizbuchPrompts;
class Notifier;
class NotizbuchPageState;
class SprachTextFeld;
struct Notiz;

// One note as a card: a check box while it can be selected, the text (struck through once
// distributed), its date, and the edit and delete buttons. Keys: Delete deletes (not in the
// distribute mode), Enter or F2 edits, Space selects. The context menu offers edit and delete.
//
// Object name "dismissible_" + note id; the buttons "bearbeiten_button", "loeschen_button", the box
// "auswahl_box".
class NotizKarte final : public QFrame
{
    Q_OBJECT

public:
    NotizKarte(const Notiz& notiz, NotizbuchPageState& state, QWidget* parent);
    QString notizId() const { return _id; }

Q_SIGNALS:
    void bearbeiten(const QString& id);
    void loeschen(const QString& id);
    void auswaehlen(const QString& id);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString _id;
    bool _auswaehlbar = false;
    bool _bearbeitbar = false;
    bool _loeschbar = false;
    QString _bearbeitenText;
    QString _loeschenText;
};

// The notebook page: the notes of the current notebook, their input, the distribute and take-back
// modes, the progress of a distribution (Escape or "Abbrechen" stops it after the current line), and
// the notebook management sheet.
//
// Object names: title buttons "verteilen_modus_button", "zuruecknehmen_modus_button",
// "verwalten_button", "hilfe_button", "modus_abbrechen_button", "alle_auswaehlen_button",
// "verteilen_button", "zuruecknehmen_button"; the panel "verteilen_panel" with "supermarkt_auswahl",
// "kategorie_auswahl", "ausgewaehlt_text"; the input "sprach_text_feld_eingabe" and "hinzufuegen_button";
// the list "notizen_liste", headings "ueberschrift_vorhanden", "ueberschrift_verteilt", the empty text
// "keine_notizen"; the overlay "fortschritt_overlay" with "fortschritt_text" and "fortschritt_abbrechen".
class NotizbuchPage final : public Seite
{
    Q_OBJECT

public:
    NotizbuchPage(NotizbuchKontext kontext, Notifier& notifier, QWidget* parent = nullptr);
    ~NotizbuchPage() override;

    NotizbuchPageState& state() { return *_state; }
    SprachTextFeld* eingabe() const { return _eingabe; }

    // Opens the edit dialog of a note.
    QCoro::Task<> notizBearbeiten(QString id);
    // Opens the notebook management sheet.
    QCoro::Task<> zeigeVerwaltung();

protected:
    bool escapeAbfangen() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void neuZeichnen();
    void zeichneFortschritt();
    void hinzufuegen();
    void zeichneListe();

    std::unique_ptr<GuiNotizbuchPrompts> _prompts;
    std::unique_ptr<NotizbuchPageState> _state;
    QToolButton* _verteilenModus = nullptr;
    QToolButton* _zuruecknehmenModus = nullptr;
    QToolButton* _verwalten = nullptr;
    QToolButton* _hilfe = nullptr;
    QToolButton* _modusAbbrechen = nullptr;
    QToolButton* _alleAuswaehlen = nullptr;
    QToolButton* _verteilen = nullptr;
    QToolButton* _zuruecknehmen = nullptr;
    QFrame* _panel = nullptr;
    QComboBox* _supermarkt = nullptr;
    QComboBox* _kategorie = nullptr;
    QLabel* _ausgewaehlt = nullptr;
    SprachTextFeld* _eingabe = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _liste = nullptr;
    QVBoxLayout* _listeLayout = nullptr;
    QWidget* _overlay = nullptr;
    QLabel* _fortschrittText = nullptr;
    QString _fokusId;
};

} // namespace korbly
