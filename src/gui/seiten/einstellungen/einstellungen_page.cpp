/*
 * Builds the settings page and keeps it in step with EinstellungenPageState. The constructor
 * places switch rows, two drop-downs, an explanation box and a translator block inside a scroll
 * area. Each control writes user changes straight to AppEinstellungen or to the state. zeichne is
 * connected to the state's neuZeichnen signal; it reads everything back and sets the controls with
 * their signals blocked, so a redraw never triggers those writes again. Leaving goes through
 * zurueckFragen: it awaits the state's verlassenErlaubt and closes the page only on a yes. The
 * state is built with GuiEinstellungenPrompts, whose dialog is the discard question.
 */
#include "gui/seiten/einstellungen/einstellungen_page.h"

#include "core/settings/einstellungen.h"
#include "gui/dialoge/dialog_basis.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace korbly {

// ---- The question before leaving ----

GuiEinstellungenPrompts::GuiEinstellungenPrompts(QWidget* parent)
    : _parent(parent)
{
}

// Resolves to true only when the dialog is accepted, and only the "verwerfen" button accepts it.
// Cancelling or any other dismissal resolves to false, which keeps the unsaved keys.
QCoro::Task<bool> GuiEinstellungenPrompts::aenderungenVerwerfen()
{
    const QString titel = QStringLiteral("Änderungen verwerfen?");
    auto* d = new OverlayDialog(_parent, OverlayDialog::Lage::mitte, false);
    d->setObjectName(QStringLiteral("verwerfen_dialog"));
    d->setWindowTitle(titel);
    d->setAccessibleName(titel);
    d->setKartenBreite(400);
    QVBoxLayout* l = d->karteLayout();
    l->addWidget(titelLabel(titel, d->karte()));
    l->addWidget(textLabel(QStringLiteral("Die eingegebenen API-Keys sind noch nicht gespeichert."), d->karte()));
    QPushButton* abbrechen = textKnopf(QStringLiteral("Abbrechen"), QStringLiteral("abbrechen"), d->karte());
    QPushButton* verwerfen = gefuellterKnopf(QStringLiteral("Verwerfen"), QStringLiteral("verwerfen"), DialogFarben::rot,
                                             d->karte());
    // Abbrechen is the default button and gets focus, so pressing Enter keeps the keys instead of
    // discarding them.
    abbrechen->setDefault(true);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(verwerfen, &QPushButton::clicked, d, &QDialog::accept);
    l->addLayout(knopfZeile({abbrechen, verwerfen}));
    abbrechen->setFocus();
    const int code = co_await oeffneUndWarte(d);
    co_return code == QDialog::Accepted;
}

// ---- The page ----

namespace {

// Shows each character of a masked field as "•".
class PunktStil final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    // Only the password-character hint is replaced. Every other hint falls through to the proxied
    // style, so the field otherwise looks unchanged.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* rueckgabe) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, rueckgabe);
    }
};

// Creates a plain-text heading tagged with rolle "ueberschrift". The page stylesheet's
// QLabel[rolle="ueberschrift"] rule gives it its bold blue look.
QLabel* kleineUeberschrift(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("rolle", "ueberschrift");
    return l;
}

} // namespace

// _prompts is declared before _state, so it already exists when the state is constructed with it.
EinstellungenPage::EinstellungenPage(AppEinstellungen& einstellungen, MlTranslator* translator, Notifier& notifier,
                                     QWidget* parent)
    : Seite(QStringLiteral("Einstellungen"), QColor(0x19, 0x76, 0xD2), parent)
    , _prompts(this)
    , _state(std::make_unique<EinstellungenPageState>(einstellungen, translator, notifier, _prompts))
{
    setObjectName(QStringLiteral("einstellungen_page"));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("einstellungen_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // _inhalt is created without a parent; scroll->setWidget below hands it to the scroll area. It
    // must exist before the row helpers run, because they parent their rows to it.
    _inhalt = new QWidget;
    _inhalt->setObjectName(QStringLiteral("einstellungen_inhalt"));
    // Styling goes through the dynamic property "rolle", so the helpers only set that property and
    // never style a widget one by one.
    _inhalt->setStyleSheet(QStringLiteral(
        "#einstellungen_inhalt { background: white; }"
        " QLabel[rolle=\"text\"] { font-size: 15px; color: #212121; }"
        " QLabel[rolle=\"untertitel\"] { font-size: 12px; color: #757575; }"
        " QLabel[rolle=\"ueberschrift\"] { font-size: 13px; font-weight: bold; color: #1976D2; padding-top: 4px; }"
        " QFrame[rolle=\"linie\"] { background: #E0E0E0; }"
        " #erklaerung { background: #E3F2FD; border-radius: 10px; }"));
    auto* spalte = new QVBoxLayout(_inhalt);
    spalte->setContentsMargins(16, 8, 16, 16);
    spalte->setSpacing(4);
    scroll->setWidget(_inhalt);
    inhalt()->addWidget(scroll, 1);

    // The switch lambdas capture this reference, so the settings object has to outlive the page's
    // controls.
    AppEinstellungen& e = _state->einstellungen();
    spalte->addWidget(schalterZeile(QStringLiteral("mehrsprachig"), QStringLiteral("Mehrsprachig"),
                                    QStringLiteral("5 Sprachen"), [&e](bool an) { e.setMehrsprachig(an); }));
    spalte->addWidget(schalterZeile(QStringLiteral("sprach_wechsel"), QStringLiteral("Sprach-Wechsel"),
                                    QStringLiteral("In App-Leiste"), [&e](bool an) { e.setSpracheToggleSichtbar(an); }));
    spalte->addWidget(schalterZeile(QStringLiteral("produkt_chips"), QStringLiteral("Produkt-Chips"),
                                    QStringLiteral("Standardprodukte"), [&e](bool an) { e.setProduktChipsAnzeigen(an); }));
    // auswahlZeile returns only the combo box and files the whole row in _zeilen under the same
    // name. The row is fetched from there on the next line to add it to the column.
    _spracheingabe = auswahlZeile(QStringLiteral("spracheingabe"), QStringLiteral("Spracheingabe"),
                                  {{QStringLiteral("tastatur"), QStringLiteral("Tastatur")},
                                   {QStringLiteral("app"), QStringLiteral("App")},
                                   {QStringLiteral("beide"), QStringLiteral("Beide")}},
                                  [&e](const QString& wert) { e.setSpracheingabeModus(wert); });
    spalte->addWidget(_zeilen.value(QStringLiteral("spracheingabe")));
    spalte->addWidget(schalterZeile(QStringLiteral("autokorrektur"), QStringLiteral("Autokorrektur"),
                                    QStringLiteral("Wortkorrektur"), [&e](bool an) { e.setAutokorrektur(an); }));
    _uebersetzung = auswahlZeile(QStringLiteral("uebersetzung"), QStringLiteral("Übersetzung"),
                                 {{QStringLiteral("online"), QStringLiteral("Online")},
                                  {QStringLiteral("offline"), QStringLiteral("Offline")},
                                  {QStringLiteral("kategorien"), QStringLiteral("Nur Kategorien")}},
                                 [&e](const QString& wert) { e.setUebersetzungsModus(wert); });
    spalte->addWidget(_zeilen.value(QStringLiteral("uebersetzung")));

    // The explanation box.
    auto* erklaerung = new QFrame(_inhalt);
    erklaerung->setObjectName(QStringLiteral("erklaerung"));
    auto* erklaerungLayout = new QVBoxLayout(erklaerung);
    erklaerungLayout->setContentsMargins(12, 10, 12, 10);
    _erklaerungTitel = new QLabel(erklaerung);
    _erklaerungTitel->setObjectName(QStringLiteral("erklaerung_titel"));
    _erklaerungTitel->setTextFormat(Qt::PlainText);
    _erklaerungTitel->setWordWrap(true);
    _erklaerungTitel->setStyleSheet(QStringLiteral("font-weight: bold; color: #0D47A1;"));
    _erklaerungText = new QLabel(erklaerung);
    _erklaerungText->setObjectName(QStringLiteral("erklaerung_text"));
    _erklaerungText->setTextFormat(Qt::PlainText);
    _erklaerungText->setWordWrap(true);
    _erklaerungText->setStyleSheet(QStringLiteral("color: #37474F;"));
    erklaerungLayout->addWidget(_erklaerungTitel);
    erklaerungLayout->addWidget(_erklaerungText);
    spalte->addSpacing(4);
    spalte->addWidget(erklaerung);
    spalte->addSpacing(4);

    // The translator block.
    _uebersetzerBlock = new QFrame(_inhalt);
    _uebersetzerBlock->setObjectName(QStringLiteral("uebersetzer_block"));
    auto* block = new QVBoxLayout(_uebersetzerBlock);
    block->setContentsMargins(4, 4, 4, 4);
    block->setSpacing(4);
    block->addWidget(trennLinie(_uebersetzerBlock));
    block->addWidget(kleineUeberschrift(QStringLiteral("Übersetzer"), _uebersetzerBlock));
    // Adds one radio button per translator type, named "uebersetzer_" plus its bezeichner. Each is
    // stored in _dienste under its type, so zeichne can show only the offered ones and mark the
    // current one.
    for (UebersetzerTyp typ : alleUebersetzerTypen) {
        auto* knopf = new QRadioButton(anzeigename(typ), _uebersetzerBlock);
        knopf->setObjectName(QStringLiteral("uebersetzer_") + bezeichner(typ));
        knopf->setAccessibleName(anzeigename(typ));
        // Not exclusive: in a mode that does not offer the current service no row is marked.
        knopf->setAutoExclusive(false);
        knopf->setCursor(Qt::PointingHandCursor);
        // clicked fires only on user interaction, not on setChecked, so marking a button in
        // zeichne never selects a translator.
        connect(knopf, &QRadioButton::clicked, this, [this, typ] { _state->waehleUebersetzer(typ); });
        block->addWidget(knopf);
        _dienste.insert(typ, knopf);
    }
    _keyBereich = new QWidget(_uebersetzerBlock);
    _keyBereich->setObjectName(QStringLiteral("key_bereich"));
    auto* keys = new QVBoxLayout(_keyBereich);
    keys->setContentsMargins(0, 4, 0, 0);
    keys->setSpacing(4);
    // Builds one masked key field under its heading. The PunktStil is parented to the field, since
    // setStyle does not take ownership, and is freed along with the field. setBuddy lets the
    // heading's focus and accessibility point at the field.
    const auto keyFeld = [&](const QString& name, const QString& ueberschrift, const QString& hinweis) {
        QLabel* kopf = kleineUeberschrift(ueberschrift, _keyBereich);
        auto* feld = new QLineEdit(_keyBereich);
        feld->setObjectName(name);
        auto* stil = new PunktStil;
        stil->setParent(feld);
        feld->setStyle(stil);
        feld->setEchoMode(QLineEdit::Password);
        feld->setPlaceholderText(hinweis);
        feld->setAccessibleName(ueberschrift);
        kopf->setBuddy(feld);
        keys->addWidget(kopf);
        keys->addWidget(feld);
        return feld;
    };
    _deeplKey = keyFeld(QStringLiteral("deepl_key"), QStringLiteral("DeepL API-Key"), QStringLiteral("DeepL API-Key hier eingeben"));
    _libreKey = keyFeld(QStringLiteral("libre_key"), QStringLiteral("LibreTranslate API-Key"),
                        QStringLiteral("LibreTranslate API-Key hier eingeben"));
    // textEdited, unlike textChanged, is not emitted by setText, so the state only sees typing.
    // The text written back in zeichne does not echo into the state.
    connect(_deeplKey, &QLineEdit::textEdited, this, [this](const QString& text) { _state->setDeeplKey(text); });
    connect(_libreKey, &QLineEdit::textEdited, this, [this](const QString& text) { _state->setLibreKey(text); });
    _speichern = new QPushButton(QStringLiteral("API-Keys speichern"), _keyBereich);
    _speichern->setObjectName(QStringLiteral("api_keys_speichern"));
    _speichern->setAccessibleName(_speichern->text());
    _speichern->setCursor(Qt::PointingHandCursor);
    connect(_speichern, &QPushButton::clicked, this, [this] { _state->_saveKeys(); });
    // Enter in either key field acts like pressing save. click() does nothing while the button is
    // disabled, so Enter cannot start a second save during one already running.
    connect(_deeplKey, &QLineEdit::returnPressed, _speichern, &QPushButton::click);
    connect(_libreKey, &QLineEdit::returnPressed, _speichern, &QPushButton::click);
    keys->addSpacing(4);
    keys->addWidget(_speichern, 0, Qt::AlignLeft);
    block->addWidget(_keyBereich);
    block->addSpacing(4);
    block->addWidget(trennLinie(_uebersetzerBlock));
    spalte->addWidget(_uebersetzerBlock);

    spalte->addWidget(schalterZeile(QStringLiteral("bildschirm_an"), QStringLiteral("Bildschirm immer an"),
                                    QStringLiteral("Wakelock"), [&e](bool an) { e.setBildschirmAn(an); }));
    spalte->addWidget(schalterZeile(QStringLiteral("update_pruefung"), QStringLiteral("Update-Prüfung"),
                                    QStringLiteral("Automatisch"), [&e](bool an) { e.setUpdateCheckAktiviert(an); }));
    spalte->addStretch(1);

    // Connecting before the first draw and the key load means a redraw requested while the keys
    // load still reaches the page.
    connect(_state.get(), &EinstellungenPageState::neuZeichnen, this, &EinstellungenPage::zeichne);
    zeichne();
    _state->_loadKeys();
    // Giving the page focus puts it on the first switch.
    setFocusProxy(_schalter.value(QStringLiteral("mehrsprachig")));
}

EinstellungenPage::~EinstellungenPage() = default;

// Creates a titled row around a Schalter. The switch is registered in _schalter and the row in
// _zeilen, both under the bare name; only the row's object name gets "_zeile".
SchalterZeile* EinstellungenPage::schalterZeile(const QString& name, const QString& titel, const QString& untertitel,
                                                std::function<void(bool)> aktion)
{
    auto* schalter = new Schalter;
    schalter->setObjectName(name);
    auto* zeile = new SchalterZeile(schalter, _inhalt);
    zeile->setObjectName(name + QStringLiteral("_zeile"));
    zeile->setTexte(titel, untertitel);
    zeile->setMinimumHeight(52);
    // toggled is also emitted by setChecked in code, which is why zeichne blocks the switch's
    // signals before setting it.
    connect(schalter, &QAbstractButton::toggled, this, std::move(aktion));
    _zeilen.insert(name, zeile);
    _schalter.insert(name, schalter);
    return zeile;
}

// Each entry is a pair: the first element is stored as the item's data and written to the
// settings, the second is the text shown. For example ("app", "App") shows "App" and writes "app".
// activated fires only on a user choice, so setCurrentIndex in zeichne does not call the action.
QComboBox* EinstellungenPage::auswahlZeile(const QString& name, const QString& titel,
                                           const QList<std::pair<QString, QString>>& eintraege,
                                           std::function<void(const QString&)> aktion)
{
    auto* zeile = new QWidget(_inhalt);
    zeile->setObjectName(name + QStringLiteral("_zeile"));
    zeile->setMinimumHeight(52);
    auto* layout = new QHBoxLayout(zeile);
    layout->setContentsMargins(4, 0, 4, 0); // in line with the switch rows
    auto* beschriftung = new QLabel(titel, zeile);
    beschriftung->setTextFormat(Qt::PlainText);
    beschriftung->setProperty("rolle", "text");
    auto* box = new QComboBox(zeile);
    box->setObjectName(name);
    box->setAccessibleName(titel);
    for (const auto& [wert, text] : eintraege)
        box->addItem(text, wert);
    beschriftung->setBuddy(box);
    layout->addWidget(beschriftung, 1);
    layout->addWidget(box);
    connect(box, &QComboBox::activated, this, [box, aktion = std::move(aktion)](int index) {
        if (index >= 0) // a choice of nothing is ignored
            aktion(box->itemData(index).toString());
    });
    _zeilen.insert(name, zeile);
    return box;
}

// Sets every control from the settings object and the state: the switches, the visibility of the
// language-switch row, both drop-downs, the explanation, the offered translators, the key fields
// and the save button.
void EinstellungenPage::zeichne()
{
    const AppEinstellungen& e = _state->einstellungen();
    const auto setze = [this](const QString& name, bool wert) {
        QAbstractButton* s = _schalter.value(name);
        // The blocker keeps toggled from reaching the setter during a redraw, which would
        // otherwise write back the value just read.
        const QSignalBlocker sperre(s);
        s->setChecked(wert);
        s->update();
    };
    setze(QStringLiteral("mehrsprachig"), e.mehrsprachig);
    setze(QStringLiteral("sprach_wechsel"), e.spracheToggleSichtbar);
    setze(QStringLiteral("produkt_chips"), e.produktChipsAnzeigen);
    setze(QStringLiteral("autokorrektur"), e.autokorrektur);
    setze(QStringLiteral("bildschirm_an"), e.bildschirmAn);
    setze(QStringLiteral("update_pruefung"), e.updateCheckAktiviert);
    _zeilen.value(QStringLiteral("sprach_wechsel"))->setVisible(_state->zeigeSprachWechsel());
    // A stored value outside the entries shows no entry.
    const auto waehle = [](QComboBox* box, const QString& wert) {
        const QSignalBlocker sperre(box);
        box->setCurrentIndex(box->findData(wert));
    };
    waehle(_spracheingabe, e.spracheingabeModus);
    waehle(_uebersetzung, e.uebersetzungsModus);

    _erklaerungTitel->setText(EinstellungenPageState::erklaerungTitel(e.uebersetzungsModus));
    // A mode with no title text hides the bold title line, so no empty gap sits above the
    // explanation text.
    _erklaerungTitel->setVisible(!_erklaerungTitel->text().isEmpty());
    _erklaerungText->setText(EinstellungenPageState::_getUebersetzungsErklaerung(e.uebersetzungsModus, e.mehrsprachig));

    _uebersetzerBlock->setVisible(_state->zeigeUebersetzerBlock());
    // Each radio button is shown only if the current mode offers its type. It is checked only if
    // it equals the marked translator; with markiert empty, every comparison is false and no
    // button is checked.
    const QList<UebersetzerTyp> angeboten = EinstellungenPageState::_getVerfuegbareUebersetzer(e.uebersetzungsModus);
    const std::optional<UebersetzerTyp> markiert = _state->markierterUebersetzer();
    for (auto it = _dienste.cbegin(); it != _dienste.cend(); ++it) {
        const QSignalBlocker sperre(it.value());
        it.value()->setVisible(angeboten.contains(it.key()));
        it.value()->setChecked(markiert == it.key());
    }
    _keyBereich->setVisible(_state->zeigeKeyFelder());
    // The text is replaced only when it differs. setText moves the cursor to the end and clears
    // undo, which would disturb a field the user is typing in on every redraw.
    if (_deeplKey->text() != _state->deeplKey())
        _deeplKey->setText(_state->deeplKey());
    if (_libreKey->text() != _state->libreKey())
        _libreKey->setText(_state->libreKey());
    // The save button stays disabled while a save is running, which also stops the Enter shortcut.
    _speichern->setEnabled(!_state->speichertGerade());
}

void EinstellungenPage::zurueck()
{
    // The coroutine is started and not awaited; zurueck returns at its first suspension while the
    // question is still open.
    zurueckFragen();
}

QCoro::Task<> EinstellungenPage::zurueckFragen()
{
    // A second back press while the question is open is ignored instead of opening a second
    // dialog.
    if (_fragt)
        co_return;
    _fragt = true;
    // If the page is destroyed while the question is open, the code after the await touches
    // neither _fragt nor schliessen.
    QPointer<EinstellungenPage> self(this);
    const bool darf = co_await _state->verlassenErlaubt();
    if (!self)
        co_return;
    // The flag is cleared before the decision, so after a "stay" the next back press can ask
    // again.
    _fragt = false;
    if (darf)
        schliessen();
}

} // namespace korbly
