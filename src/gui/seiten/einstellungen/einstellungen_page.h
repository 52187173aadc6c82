#pragma once

#include "core/state/einstellungen_state.h"
#include "gui/seiten/seite.h"

#include <QHash>
#include <QMap>
#include <QPointer>

#include <functional>
#include <memory>

class QAbstractButton;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korbly {

class AppEinstellungen;
class MlTranslator;
class Notifier;
class SchalterZeile;

// "Änderungen verwerfen?" as a dialog over the page: "abbrechen" stays, "verwerfen" leaves.
// Object names: the dialog "verwerfen_dialog", its buttons "abbrechen", "verwerfen".
class GuiEinstellungenPrompts final : public EinstellungenPrompts
{
public:
    explicit GuiEinstellungenPrompts(QWidget* parent);
    QCoro::Task<bool> aenderungenVerwerfen() override;

private:
    QPointer<QWidget> _parent;
};

// The settings screen: every setting on one scrolling page, changed at once through the settings
// object; the explanation of the translation mode; the translator block with the service choice and
// the masked API key fields. All texts are fixed German. It renders EinstellungenPageState.
//
// Object names: the switches "mehrsprachig", "sprach_wechsel", "produkt_chips", "autokorrektur",
// "bildschirm_an", "update_pruefung" (their rows the same + "_zeile"); the drop-downs "spracheingabe",
// "uebersetzung"; the explanation "erklaerung" with "erklaerung_titel" and "erklaerung_text"; the
// translator block "uebersetzer_block" with "uebersetzer_mymemory", "uebersetzer_deepl",
// "uebersetzer_libretranslate", the key fields "deepl_key", "libre_key" and "api_keys_speichern".
class EinstellungenPage final : public Seite
{
    Q_OBJECT

public:
    EinstellungenPage(AppEinstellungen& einstellungen, MlTranslator* translator, Notifier& notifier,
                      QWidget* parent = nullptr);
    ~EinstellungenPage() override;

    EinstellungenPageState& state() { return *_state; }

protected:
    void zurueck() override;

private:
    QCoro::Task<> zurueckFragen();
    void zeichne();
    SchalterZeile* schalterZeile(const QString& name, const QString& titel, const QString& untertitel,
                                 std::function<void(bool)> aktion);
    QComboBox* auswahlZeile(const QString& name, const QString& titel,
                            const QList<std::pair<QString, QString>>& eintraege,
                            std::function<void(const QString&)> aktion);

    GuiEinstellungenPrompts _prompts;
    std::unique_ptr<EinstellungenPageState> _state;
    QWidget* _inhalt = nullptr;
    QHash<QString, QWidget*> _zeilen;
    QHash<QString, QAbstractButton*> _schalter;
    QComboBox* _spracheingabe = nullptr;
    QComboBox* _uebersetzung = nullptr;
    QLabel* _erklaerungTitel = nullptr;
    QLabel* _erklaerungText = nullptr;
    QFrame* _uebersetzerBlock = nullptr;
    QMap<UebersetzerTyp, QRadioButton*> _dienste;
    QWidget* _keyBereich = nullptr;
    QLineEdit* _deeplKey = nullptr;
    QLineEdit* _libreKey = nullptr;
    QPushButton* _speichern = nullptr;
    bool _fragt = false;
};

} // namespace korbly
