#pragma once

#include "core/state/kategorie_editor_state.h"
#include "gui/seiten/kategorie/kategorie_dialoge.h"
#include "gui/seiten/seite.h"

#include <QHash>
#include <QList>
#include <QPointer>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace korbly {

class AppEinstellungen;
class MlTranslator;
class Notifier;
class SprachTextFeld;
class OverlayDialog;

// The category editor: name and products in every shown data language, the icon grid, and Save in
// the title bar. It renders `KategorieEditorState` and forwards what the user does; leaving it with
// unsaved changes asks "Änderungen verwerfen?".
//
// Object names: "kategorie_seite"; fields "name_" + language (voice text fields) and "produkte_" +
// language; icon tiles
// "icon_" + icon name; "speichern_button"; the busy row "warte_zeile"; the progress dialog
// "fortschritt_dialog" with "fortschritt_balken", "fortschritt_status", "fortschritt_detail" and
// "abbrechen".
class KategorieSeite : public Seite
{
    Q_OBJECT

public:
    // `translator`: the online translator (none: translations fail); `einstellungen`: the voice input
    // and autocorrection settings of the name fields (none: keyboard only); `internetPruefung`: the
    // connection check (none: the real one).
    KategorieSeite(KategorieEditorEingabe eingabe, Notifier& notifier, MlTranslator* translator,
                   std::function<void(const Kategorie&)> onGespeichert, const AppEinstellungen* einstellungen = nullptr,
                   std::function<QCoro::Task<bool>()> internetPruefung = {}, QWidget* parent = nullptr);
    ~KategorieSeite() override;

    KategorieEditorState& state() { return *_state; }
    GuiKategorieEditorPrompts& prompts() { return _prompts; }

public Q_SLOTS:
    void zurueck() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void zeichneFelder();
    void zeichneIcons();
    void zeichneWarten();
    void zeichneFortschritt();
    QCoro::Task<> zeigeFortschrittDialog();
    QCoro::Task<> fragenUndSchliessen();

    KategorieEditorState* _state = nullptr;
    GuiKategorieEditorPrompts _prompts;
    QHash<QString, SprachTextFeld*> _namen;
    QHash<QString, QPlainTextEdit*> _produkte;
    QList<QToolButton*> _icons;
    int _iconSpalten = 8;
    QPushButton* _speichern = nullptr;
    QWidget* _warteZeile = nullptr;
    QLabel* _warteText = nullptr;
    QPointer<OverlayDialog> _fortschritt;
    bool _fragtGerade = false;
};

} // namespace korbly
