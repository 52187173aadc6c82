/*
 * Shows the notebook page: a list of note cards, an input row with speech input, a distribute
 * panel and a progress overlay, all driven by NotizbuchPageState. Widgets forward user actions to
 * methods of the state. The state's geaendert signal, queued, triggers neuZeichnen, which sets the
 * title buttons for the current mode and rebuilds the note list; fortschritt only updates the
 * overlay text. NotizKarte reads from the state at construction which of select, edit and delete
 * it offers, and reports them as signals carrying the note id. Editing a note and managing
 * notebooks run as coroutines that guard the page with QPointer across their await.
 */
#include "gui/seiten/notizbuch/notizbuch_page.h"

#include "core/state/notizbuch_page_state.h"
#include "core/text/hilfe_texte.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/dialoge/dialog_basis.h"
#include "gui/dialoge/hilfe_dialog.h"
#include "gui/material_icons.h"
#include "gui/seiten/notizbuch/notizbuch_dialoge.h"
#include "gui/widgets/sprach_text_feld.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korbly {

namespace {

const QColor seitenFarbe = DialogFarben::primaer;
const QColor gruen{0x2E, 0x7D, 0x32};

// Tooltip word for the help button by language code: "de", "pl" and "cs" have their own word, and
// every other code falls back to English.
QString hilfeTooltip(const QString& sprache)
{
    if (sprache == QLatin1String("de"))
        return QStringLiteral("Hilfe");
    if (sprache == QLatin1String("pl") || sprache == QLatin1String("cs"))
        return QStringLiteral("Pomoc");
    return QStringLiteral("Help");
}

// A small flat icon button on a note card; the tooltip is also its accessible name.
QToolButton* kartenKnopf(const QString& name, const QString& icon, const QColor& farbe, const QString& tooltip,
                         QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIcon(MaterialIcons::icon(icon, farbe, 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// ---- NotizKarte ----

NotizKarte::NotizKarte(const Notiz& notiz, NotizbuchPageState& state, QWidget* parent)
    : QFrame(parent)
    , _id(notiz.id)
{
    // The object name carries the note id, so each card can be found on its own.
    setObjectName(QStringLiteral("dismissible_") + notiz.id);
    setAccessibleName(notiz.text);
    setAccessibleDescription(notiz.istVerteilt ? state.t(QStringLiteral("bereits_verteilt")) : QString());
    setFocusPolicy(Qt::StrongFocus);
    // The card's actions are fixed here from the state: editing only outside distribute mode and
    // for notes not yet distributed, deleting only outside distribute mode, and selection as the
    // state decides.
    _auswaehlbar = state.istAuswaehlbar(notiz);
    _bearbeitbar = !state._verteilenModus && !notiz.istVerteilt;
    _loeschbar = !state._verteilenModus;
    _bearbeitenText = state.t(QStringLiteral("bearbeiten"));
    _loeschenText = state.t(QStringLiteral("loeschen"));
    const bool gewaehlt = state._ausgewaehlteNotizen.contains(notiz.id);
    // korbly--NotizKarte is how a Qt style sheet names the namespaced class. A selected note gets
    // a primary border, and the focused card a thicker one.
    setStyleSheet(QStringLiteral("korbly--NotizKarte { background: %1; border: 1px solid %2; border-radius: 10px; }"
                                 " korbly--NotizKarte:focus { border: 2px solid %3; }")
                      .arg(notiz.istVerteilt ? QStringLiteral("#F5F5F5") : QStringLiteral("white"),
                           gewaehlt ? DialogFarben::primaer.name() : QStringLiteral("#E0E0E0"),
                           DialogFarben::primaer.name()));
    auto* zeile = new QHBoxLayout(this);
    zeile->setContentsMargins(10, 8, 6, 8);
    if (_auswaehlbar) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("auswahl_box"));
        box->setAccessibleName(notiz.text);
        box->setChecked(gewaehlt);
        connect(box, &QCheckBox::clicked, this, [this] { Q_EMIT auswaehlen(_id); });
        zeile->addWidget(box);
    }
    auto* texte = new QVBoxLayout;
    texte->setSpacing(2);
    auto* text = new QLabel(notiz.text, this);
    text->setObjectName(QStringLiteral("notiz_text"));
    // Plain text, so markup-like characters in a note show exactly as typed.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    if (notiz.istVerteilt) {
        QFont f = text->font();
        f.setStrikeOut(true);
        text->setFont(f);
        text->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    }
    texte->addWidget(text);
    auto* unten = new QHBoxLayout;
    auto* datum = new QLabel(state._formatDate(notiz.erstelltAm), this);
    datum->setObjectName(QStringLiteral("notiz_datum"));
    datum->setTextFormat(Qt::PlainText);
    datum->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: 11px;"));
    unten->addWidget(datum);
    if (notiz.istVerteilt) {
        unten->addSpacing(8);
        unten->addWidget(iconLabel(QStringLiteral("check_circle"), gruen, 14, this));
        auto* verteilt = new QLabel(state.t(QStringLiteral("bereits_verteilt")), this);
        verteilt->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(gruen.name()));
        unten->addWidget(verteilt);
    }
    unten->addStretch();
    texte->addLayout(unten);
    zeile->addLayout(texte, 1);
    // Both card buttons depend on _bearbeitbar. A distributed note outside distribute mode
    // therefore shows no delete button, but the Delete key and the context menu still offer
    // deletion because they check _loeschbar.
    if (_bearbeitbar) {
        QToolButton* b = kartenKnopf(QStringLiteral("bearbeiten_button"), QStringLiteral("edit"), DialogFarben::primaer,
                                     state.t(QStringLiteral("bearbeiten")), this);
        connect(b, &QToolButton::clicked, this, [this] { Q_EMIT bearbeiten(_id); });
        zeile->addWidget(b);
        QToolButton* l = kartenKnopf(QStringLiteral("loeschen_button"), QStringLiteral("delete"), DialogFarben::rot,
                                     state.t(QStringLiteral("loeschen")), this);
        connect(l, &QToolButton::clicked, this, [this] { Q_EMIT loeschen(_id); });
        zeile->addWidget(l);
    }
}

// Delete deletes. Return, Enter and F2 edit, or toggle the selection on a card that cannot be
// edited. Space toggles the selection. Each of these keys is consumed even when its action is not
// allowed; all other keys go to QFrame.
void NotizKarte::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Delete:
        if (_loeschbar)
            Q_EMIT loeschen(_id);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        if (_bearbeitbar)
            Q_EMIT bearbeiten(_id);
        else if (_auswaehlbar)
            Q_EMIT auswaehlen(_id);
        return;
    case Qt::Key_Space:
        if (_auswaehlbar)
            Q_EMIT auswaehlen(_id);
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

// The selection toggles only if the button is released inside the card's rectangle, so dragging
// off the card before letting go does nothing.
void NotizKarte::mouseReleaseEvent(QMouseEvent* event)
{
    if (_auswaehlbar && rect().contains(event->position().toPoint()))
        Q_EMIT auswaehlen(_id);
    QFrame::mouseReleaseEvent(event);
}

// Shows no menu when neither action is allowed. The menu deletes itself once closed, and its
// entries use the texts stored at construction, because the card keeps no reference to the state.
void NotizKarte::contextMenuEvent(QContextMenuEvent* event)
{
    if (!_bearbeitbar && !_loeschbar)
        return;
    auto* menue = new QMenu(this);
    menue->setObjectName(QStringLiteral("notiz_menue"));
    menue->setAttribute(Qt::WA_DeleteOnClose);
    if (_bearbeitbar) {
        QAction* a = menue->addAction(MaterialIcons::icon(QStringLiteral("edit")), _bearbeitenText);
        a->setObjectName(QStringLiteral("menue_bearbeiten"));
        connect(a, &QAction::triggered, this, [this] { Q_EMIT bearbeiten(_id); });
    }
    if (_loeschbar) {
        QAction* a = menue->addAction(MaterialIcons::icon(QStringLiteral("delete"), DialogFarben::rot), _loeschenText);
        a->setObjectName(QStringLiteral("menue_loeschen"));
        connect(a, &QAction::triggered, this, [this] { Q_EMIT loeschen(_id); });
    }
    menue->popup(event->globalPos());
}

// ---- NotizbuchPage ----

NotizbuchPage::NotizbuchPage(NotizbuchKontext kontext, Notifier& notifier, QWidget* parent)
    : Seite(QString(), seitenFarbe, parent)
    , _prompts(std::make_unique<GuiNotizbuchPrompts>(this))
{
    setObjectName(QStringLiteral("notizbuch_page"));
    // The state is built in the body, after _prompts exists, and gets the prompts as a raw
    // pointer; the page owns both.
    _state = std::make_unique<NotizbuchPageState>(std::move(kontext), notifier, _prompts.get());
    NotizbuchPageState& s = *_state;
    // Used only while the constructor runs, because it refers to the local `s`.
    const auto t = [&s](const char* key) { return s.t(QString::fromLatin1(key)); };

    // Title bar actions of all modes; only those of the current mode show.
    _modusAbbrechen = titelKnopf(QStringLiteral("modus_abbrechen_button"), QStringLiteral("close"), t("abbrechen"));
    connect(_modusAbbrechen, &QToolButton::clicked, this, [this] { _state->_modusBeenden(); });
    _alleAuswaehlen = titelKnopf(QStringLiteral("alle_auswaehlen_button"), QStringLiteral("select_all"), t("alle_auswaehlen"));
    connect(_alleAuswaehlen, &QToolButton::clicked, this, [this] { _state->_alleVerteiltenAuswaehlen(); });
    // The table has no text for "verteilen"; the button's word is that of "notizen_verteilen_btn".
    _verteilen = titelKnopf(QStringLiteral("verteilen_button"), QStringLiteral("check"), t("notizen_verteilen_btn"));
    connect(_verteilen, &QToolButton::clicked, this, [this] { _state->_notizenVerteilen(); });
    _zuruecknehmen = titelKnopf(QStringLiteral("zuruecknehmen_button"), QStringLiteral("check"), t("zuruecknehmen"));
    connect(_zuruecknehmen, &QToolButton::clicked, this, [this] { _state->_notizenZuruecknehmen(); });
    _verteilenModus = titelKnopf(QStringLiteral("verteilen_modus_button"), QStringLiteral("share"), t("notizen_verteilen_btn"));
    connect(_verteilenModus, &QToolButton::clicked, this, [this] { _state->_verteilenModusEin(); });
    _zuruecknehmenModus = titelKnopf(QStringLiteral("zuruecknehmen_modus_button"), QStringLiteral("undo"),
                                     t("notizen_zuruecknehmen_btn"));
    connect(_zuruecknehmenModus, &QToolButton::clicked, this, [this] { _state->_zuruecknehmenModusEin(); });
    _verwalten = titelKnopf(QStringLiteral("verwalten_button"), QStringLiteral("folder"), QStringLiteral("Notizbücher verwalten"));
    connect(_verwalten, &QToolButton::clicked, this, [this] { zeigeVerwaltung(); });
    _hilfe = titelKnopf(QStringLiteral("hilfe_button"), QStringLiteral("help_outline"), hilfeTooltip(s.kontext().sprache));
    connect(_hilfe, &QToolButton::clicked, this, [this] {
        zeigeHilfe(this, hilfeTitel(HilfeSeite::notizbuch), hilfeEintraege(HilfeSeite::notizbuch), _state->kontext().sprache);
    });
    for (QToolButton* b : {_modusAbbrechen, _alleAuswaehlen, _verteilen, _zuruecknehmen, _verteilenModus,
                           _zuruecknehmenModus, _verwalten, _hilfe})
        aktionen()->addWidget(b);

    auto* koerper = new QWidget(this);
    koerper->setObjectName(QStringLiteral("notizbuch_koerper"));
    koerper->setAttribute(Qt::WA_StyledBackground);
    koerper->setStyleSheet(QStringLiteral("#notizbuch_koerper { background: #FAFAFA; }"));
    auto* l = new QVBoxLayout(koerper);
    l->setContentsMargins(12, 12, 12, 12);
    l->setSpacing(10);

    // The distribute panel.
    _panel = new QFrame(koerper);
    _panel->setObjectName(QStringLiteral("verteilen_panel"));
    _panel->setStyleSheet(QStringLiteral("#verteilen_panel { background: %1; border-radius: 10px; }")
                              .arg(DialogFarben::primaerContainer.name()));
    auto* pl = new QVBoxLayout(_panel);
    QLabel* ueberschrift = titelLabel(t("notizen_verteilen_titel"), _panel);
    pl->addWidget(ueberschrift);
    auto* auswahl = new QHBoxLayout;
    // Makes a labelled combo box column in the selection row; the label is the box's buddy, so the
    // label's mnemonic moves the focus to the box.
    const auto auswahlFeld = [&](const QString& name, const QString& beschriftung) {
        auto* spalte = new QVBoxLayout;
        QLabel* label = untertitelLabel(beschriftung, _panel);
        auto* box = new QComboBox(_panel);
        box->setObjectName(name);
        box->setAccessibleName(beschriftung);
        label->setBuddy(box);
        spalte->addWidget(label);
        spalte->addWidget(box);
        auswahl->addLayout(spalte, 1);
        return box;
    };
    _supermarkt = auswahlFeld(QStringLiteral("supermarkt_auswahl"), t("supermarkt"));
    for (const Supermarkt& m : s.kontext().supermaerkte)
        _supermarkt->addItem(m.name, m.id);
    _kategorie = auswahlFeld(QStringLiteral("kategorie_auswahl"), t("kategorie"));
    // Categories show their translated name but keep the original name as item data; that is what
    // the state receives and what neuZeichnen looks up.
    for (const Kategorie& k : s.kontext().kategorien)
        _kategorie->addItem(UiUebersetzer::translateProduct(k.name), k.name);
    // activated fires only on a user's choice, so the setCurrentIndex calls in neuZeichnen do not
    // call back into the state.
    connect(_supermarkt, &QComboBox::activated, this,
            [this](int i) { _state->_setzeSupermarkt(_supermarkt->itemData(i).toString()); });
    connect(_kategorie, &QComboBox::activated, this,
            [this](int i) { _state->_setzeKategorie(_kategorie->itemData(i).toString()); });
    pl->addLayout(auswahl);
    _ausgewaehlt = textLabel(QString(), _panel);
    _ausgewaehlt->setObjectName(QStringLiteral("ausgewaehlt_text"));
    pl->addWidget(_ausgewaehlt);
    l->addWidget(_panel);

    // The input row.
    SprachTextFeldOptionen optionen;
    optionen.hinweis = t("notiz_eingeben");
    optionen.autofokus = true;
    optionen.autokorrektur = s.kontext().autokorrektur;
    optionen.spracheingabeModus = s.kontext().spracheingabeModus;
    // Submitting and the plus button both go through hinzufuegen. Speech input and commands clear
    // the field only when the state reports success.
    optionen.onAbsenden = [this](const QString&) { hinzufuegen(); };
    optionen.onSpracheingabe = [this](const QString& text) {
        if (_state->_notizHinzufuegenVonSpracheingabe(text))
            _eingabe->setText(QString());
    };
    optionen.onBefehl = [this](const QString& befehl) {
        if (_state->_befehl(befehl, _eingabe->text()))
            _eingabe->setText(QString());
    };
    auto* eingabeZeile = new QHBoxLayout;
    _eingabe = new SprachTextFeld(optionen, koerper);
    _eingabe->eingabe()->setAccessibleName(t("notiz_eingeben"));
    eingabeZeile->addWidget(_eingabe, 1);
    auto* plus = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), Qt::white), QString(), koerper);
    plus->setObjectName(QStringLiteral("hinzufuegen_button"));
    plus->setToolTip(t("hinzufuegen"));
    plus->setAccessibleName(t("hinzufuegen"));
    plus->setFixedSize(44, 44);
    plus->setIconSize(QSize(24, 24));
    plus->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 22px; border: none; }")
                            .arg(seitenFarbe.name()));
    connect(plus, &QPushButton::clicked, this, &NotizbuchPage::hinzufuegen);
    eingabeZeile->addWidget(plus, 0, Qt::AlignBottom);
    l->addLayout(eingabeZeile);

    // The notes.
    _scroll = new QScrollArea(koerper);
    _scroll->setObjectName(QStringLiteral("notizen_liste"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _liste = new QWidget;
    _listeLayout = new QVBoxLayout(_liste);
    _listeLayout->setContentsMargins(0, 0, 0, 0);
    _listeLayout->setSpacing(8);
    _scroll->setWidget(_liste);
    l->addWidget(_scroll, 1);
    inhalt()->addWidget(koerper);

    // The progress overlay.
    _overlay = new QWidget(this);
    _overlay->setObjectName(QStringLiteral("fortschritt_overlay"));
    _overlay->setAttribute(Qt::WA_StyledBackground);
    _overlay->setStyleSheet(QStringLiteral("#fortschritt_overlay { background: rgba(0,0,0,140); }"));
    auto* ol = new QVBoxLayout(_overlay);
    auto* karte = new QFrame(_overlay);
    karte->setObjectName(QStringLiteral("fortschritt_karte"));
    karte->setStyleSheet(QStringLiteral("#fortschritt_karte { background: white; border-radius: 12px; }"));
    auto* kl = new QVBoxLayout(karte);
    kl->setContentsMargins(24, 20, 24, 16);
    // A range of 0 to 0 turns the bar into an indeterminate busy indicator.
    auto* balken = new QProgressBar(karte);
    balken->setObjectName(QStringLiteral("fortschritt_balken"));
    balken->setRange(0, 0);
    balken->setAccessibleName(QStringLiteral("Fortschritt"));
    kl->addWidget(balken);
    _fortschrittText = textLabel(QString(), karte);
    _fortschrittText->setObjectName(QStringLiteral("fortschritt_text"));
    _fortschrittText->setAlignment(Qt::AlignCenter);
    kl->addWidget(_fortschrittText);
    QPushButton* stopp = textKnopf(t("abbrechen"), QStringLiteral("fortschritt_abbrechen"), karte);
    connect(stopp, &QPushButton::clicked, this, [this] { _state->_verteilenAbbrechen(); });
    kl->addWidget(stopp, 0, Qt::AlignRight);
    ol->addStretch();
    ol->addWidget(karte, 0, Qt::AlignHCenter);
    ol->addStretch();
    // Hidden until the state reports processing; resizeEvent and neuZeichnen keep it covering the
    // whole page.
    _overlay->hide();

    // Redrawn after the event that changed the state (a card may be the one that asked).
    connect(_state.get(), &NotizbuchPageState::geaendert, this, &NotizbuchPage::neuZeichnen, Qt::QueuedConnection);
    // Progress is applied directly and only changes the overlay text, without rebuilding the list.
    connect(_state.get(), &NotizbuchPageState::fortschritt, this, &NotizbuchPage::zeichneFortschritt);
    neuZeichnen();
}

NotizbuchPage::~NotizbuchPage() = default;

// The field is cleared only when the state accepted the note, so rejected input stays in place to
// be corrected.
void NotizbuchPage::hinzufuegen()
{
    if (_state->_notizHinzufuegen(_eingabe->text()))
        _eingabe->setText(QString());
}

// Escape during processing cancels the distribution and reports the key as handled; otherwise it
// is left to the caller.
bool NotizbuchPage::escapeAbfangen()
{
    if (_state->_verarbeitung) {
        _state->_verteilenAbbrechen();
        return true;
    }
    return false;
}

void NotizbuchPage::resizeEvent(QResizeEvent* event)
{
    Seite::resizeEvent(event);
    _overlay->setGeometry(rect());
}

void NotizbuchPage::zeichneFortschritt()
{
    _fortschrittText->setText(_state->fortschrittText());
}

// The title bar depends on the mode. Normal mode shows distribute mode, take-back mode (only if
// there are distributed notes), manage and help. Distribute mode shows cancel and distribute, plus
// the panel. Take-back mode shows cancel, select all and take back.
void NotizbuchPage::neuZeichnen()
{
    const NotizbuchPageState& s = *_state;
    setTitel(s.titel());
    const bool verteilen = s._verteilenModus;
    const bool zurueck = s._zuruecknehmenModus;
    const bool normal = !verteilen && !zurueck;
    _modusAbbrechen->setVisible(!normal);
    _verteilen->setVisible(verteilen);
    _alleAuswaehlen->setVisible(zurueck);
    _zuruecknehmen->setVisible(zurueck);
    _verteilenModus->setVisible(normal);
    _zuruecknehmenModus->setVisible(normal && s.hatVerteilteNotizen());
    _verwalten->setVisible(normal);
    _hilfe->setVisible(normal);
    _panel->setVisible(verteilen);
    // findData gives -1 for an id that is no longer listed, which clears the combo's selection.
    if (s._ausgewaehlterSupermarktId)
        _supermarkt->setCurrentIndex(_supermarkt->findData(*s._ausgewaehlterSupermarktId));
    if (s._ausgewaehlteKategorie)
        _kategorie->setCurrentIndex(_kategorie->findData(*s._ausgewaehlteKategorie));
    _ausgewaehlt->setText(s.ausgewaehltText());
    zeichneListe();
    zeichneFortschritt();
    // The overlay is sized to the page each time and raised above the content while it is shown.
    _overlay->setGeometry(rect());
    _overlay->setVisible(s._verarbeitung);
    if (s._verarbeitung)
        _overlay->raise();
}

void NotizbuchPage::zeichneListe()
{
    // The card with the focus keeps it, or passes it to the card that takes its place.
    QString fokus;
    int fokusIndex = -1;
    // The focused card is remembered by note id and by position before the old cards are deleted.
    const QList<NotizKarte*> alte = _liste->findChildren<NotizKarte*>();
    for (int i = 0; i < alte.size(); ++i) {
        if (alte[i]->hasFocus()) {
            fokus = alte[i]->notizId();
            fokusIndex = i;
        }
    }
    // Old widgets are hidden at once and deleted later, when control is back in the event loop.
    while (QLayoutItem* item = _listeLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QList<Notiz> notizen = _state->_notizen();
    // An empty notebook gets a centred icon and message in place of cards, and no focus is
    // restored.
    if (notizen.isEmpty()) {
        auto* leer = new QWidget(_liste);
        auto* ll = new QVBoxLayout(leer);
        ll->addStretch();
        ll->addWidget(iconLabel(QStringLiteral("note"), DialogFarben::mittelGrau, 64, leer), 0, Qt::AlignHCenter);
        QLabel* text = textLabel(_state->t(QStringLiteral("keine_notizen")), leer);
        text->setObjectName(QStringLiteral("keine_notizen"));
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
        ll->addWidget(text);
        ll->addStretch();
        _listeLayout->addWidget(leer, 1);
        leer->show();
        return;
    }
    QList<NotizKarte*> karten;
    // Adds one group: a heading, made only if at least one note belongs to the group, then a card
    // per note, each wired to the state. Open notes come first, then distributed ones under a grey
    // heading.
    const auto gruppe = [&](bool verteilt, const QString& name, const QString& key) {
        bool ueberschrift = false;
        for (const Notiz& n : notizen) {
            if (n.istVerteilt != verteilt)
                continue;
            if (!ueberschrift) {
                QLabel* u = titelLabel(_state->t(key), _liste);
                u->setObjectName(name);
                if (verteilt)
                    u->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
                _listeLayout->addWidget(u);
                u->show();
                ueberschrift = true;
            }
            auto* karte = new NotizKarte(n, *_state, _liste);
            connect(karte, &NotizKarte::bearbeiten, this, [this](const QString& id) { notizBearbeiten(id); });
            connect(karte, &NotizKarte::loeschen, this, [this](const QString& id) { _state->_notizLoeschen(id); });
            connect(karte, &NotizKarte::auswaehlen, this, [this](const QString& id) { _state->_auswahlUmschalten(id); });
            _listeLayout->addWidget(karte);
            karte->show();
            karten << karte;
        }
    };
    gruppe(false, QStringLiteral("ueberschrift_vorhanden"), QStringLiteral("notizen_vorhanden"));
    gruppe(true, QStringLiteral("ueberschrift_verteilt"), QStringLiteral("notizen_verteilt_titel"));
    _listeLayout->addStretch();
    // Focus is restored only if a card had it. The same note keeps it; if that note is gone, the
    // card now at its old position gets it, capped at the last card. E.g. the focus was on
    // position 4 of 5, that note was deleted and 4 cards remain: index min(4, 3) = 3 gets it.
    if (fokusIndex < 0 || karten.isEmpty())
        return;
    for (NotizKarte* k : karten) {
        if (k->notizId() == fokus) {
            k->setFocus();
            return;
        }
    }
    karten[std::min<int>(fokusIndex, static_cast<int>(karten.size()) - 1)]->setFocus();
}

// Prefills a multiline editor with the note's current text. The page may be destroyed while the
// dialog is open, hence the guard. Cancel leaves the note unchanged; any accepted trimmed text,
// even an empty one, goes to the state.
QCoro::Task<> NotizbuchPage::notizBearbeiten(QString id)
{
    QPointer<NotizbuchPage> self(this);
    QString text;
    for (const Notiz& n : _state->_notizen())
        if (n.id == id)
            text = n.text;
    const auto t = [this](const char* key) { return _state->t(QString::fromLatin1(key)); };
    const std::optional<QString> neu =
        co_await frageText(this, QStringLiteral("notiz_bearbeiten_dialog"), t("notiz_bearbeiten"), QString(),
                           t("notiz_eingeben"), text, t("abbrechen"), t("speichern"), /*mehrzeilig=*/true);
    if (!self || !neu)
        co_return;
    _state->_notizBearbeiten(id, *neu);
}

// Redraws once the sheet closes, since notebooks may have been added, switched or removed
// meanwhile.
QCoro::Task<> NotizbuchPage::zeigeVerwaltung()
{
    QPointer<NotizbuchPage> self(this);
    co_await zeigeNotizbuchVerwaltung(this, _state.get());
    if (self)
        neuZeichnen();
}

} // namespace korbly
