/*
 * Builds the category editor page. It has a save button in the title bar, a busy row, and a
 * scrolling body with a name field and a products field for each language the state reports, an
 * icon grid and a hint line. `KategorieEditorState` holds the data. The page writes edits into it
 * through the fields' change signals, redraws from its `felderGeaendert`, `wartenGeaendert` and
 * `automatikGeaendert` signals, and closes on `fertig`. Questions go through
 * `GuiKategorieEditorPrompts` parented to this page, and an automatic translation run gets a
 * progress overlay that lives while the state reports the run. Leaving with changes asks first,
 * and the destructor disposes the state.
 */
#include "gui/seiten/kategorie/kategorie_seite.h"

#include "core/models/kategorie_icons.h"
#include "core/settings/einstellungen.h"
#include "core/text/ui_texte.h"
#include "gui/dialoge/dialog_basis.h"
#include "gui/material_icons.h"
#include "gui/widgets/sprach_text_feld.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace korbly {

namespace {

// Gives an example placeholder for each language code. Any code other than pl, en, cs or nl gets
// the German example.
QString hinweis(const QString& sprache)
{
    if (sprache == u"pl")
        return QStringLiteral("Mleko, masło, ser...");
    if (sprache == u"en")
        return QStringLiteral("Milk, butter, cheese...");
    if (sprache == u"cs")
        return QStringLiteral("Mléko, máslo, sýr...");
    if (sprache == u"nl")
        return QStringLiteral("Melk, boter, kaas...");
    return QStringLiteral("Milch, Butter, Käse...");
}

QLabel* ueberschrift(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; color: #212121; padding-top: 8px;"));
    return l;
}

// A page-wide style sheet. The `[rolle=...]` selectors match the dynamic "rolle" property set on
// the product labels and on the icon tiles.
const char* const seitenStil = R"(
QLineEdit, QPlainTextEdit { border: 1px solid #BDBDBD; border-radius: 6px; padding: 6px; background: white; }
QLineEdit:focus, QPlainTextEdit:focus { border: 2px solid #1976D2; }
QLabel[rolle="feld"] { color: #424242; font-size: 13px; }
QToolButton[rolle="icon"] { background: #EEEEEE; border: 1px solid #9E9E9E; border-radius: 8px; }
QToolButton[rolle="icon"]:checked { background: #1976D2; border: 2px solid #1976D2; }
QToolButton[rolle="icon"]:focus { border: 2px solid #64B5F6; }
QToolButton[rolle="icon"]:checked:focus { border: 2px solid #0D47A1; }
)";

} // namespace

KategorieSeite::KategorieSeite(KategorieEditorEingabe eingabe, Notifier& notifier, MlTranslator* translator,
                               std::function<void(const Kategorie&)> onGespeichert, const AppEinstellungen* einstellungen,
                               std::function<QCoro::Task<bool>()> internetPruefung, QWidget* parent)
    : Seite(QString(), DialogFarben::primaer, parent)
    , _prompts(this)
{
    setObjectName(QStringLiteral("kategorie_seite"));
    const QString sprache = eingabe.aktuelleSprache;
    const auto t = [&sprache](const char* key) { return UiTexte::translate(QString::fromLatin1(key), sprache); };
    // Input without a category means a new category. This choice sets both the title and the save
    // caption.
    const bool neu = !eingabe.kategorie;

    KategorieEditorDienste dienste;
    dienste.notifier = &notifier;
    dienste.prompts = &_prompts;
    dienste.translator = translator;
    dienste.internetPruefung = std::move(internetPruefung);
    dienste.onGespeichert = std::move(onGespeichert);
    // The state is created after `dienste` is filled, so its prompts point at `_prompts`, which
    // the initializer list already bound to this page. As a child of the page, the state is
    // deleted with it.
    _state = new KategorieEditorState(std::move(eingabe), std::move(dienste), this);
    setTitel(neu ? t("neue_kategorie") : t("kategorie_bearbeiten"));
    setStyleSheet(QString::fromLatin1(seitenStil));

    // Save in the title bar: "Hinzufügen" for a new category, "Speichern" for an existing one.
    _speichern = new QPushButton(neu ? t("hinzufuegen_btn") : t("speichern"), this);
    _speichern->setObjectName(QStringLiteral("speichern_button"));
    _speichern->setAccessibleName(_speichern->text());
    _speichern->setCursor(Qt::PointingHandCursor);
    _speichern->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: transparent; border: none; border-radius: 18px; padding: 8px 14px;"
        " font-weight: 600; font-size: 15px; }"
        " QPushButton:hover, QPushButton:focus { background: rgba(255,255,255,40); }"
        " QPushButton:disabled { color: rgba(255,255,255,120); }"));
    connect(_speichern, &QPushButton::clicked, this, [this] { _state->_speichern(); });
    aktionen()->addWidget(_speichern);
    // The platform's Save shortcut goes through the same enabled check as the button. While a save
    // runs, `zeichneWarten` disables the button, so the shortcut cannot start a second save.
    auto* speichernKurz = new QShortcut(QKeySequence::Save, this);
    connect(speichernKurz, &QShortcut::activated, this, [this] {
        if (_speichern->isEnabled())
            _state->_speichern();
    });

    // The busy row under the title bar (German-name lookup, connection check).
    _warteZeile = new QWidget(this);
    _warteZeile->setObjectName(QStringLiteral("warte_zeile"));
    _warteZeile->setStyleSheet(QStringLiteral("background: #E3F2FD;"));
    auto* warteLayout = new QVBoxLayout(_warteZeile);
    warteLayout->setContentsMargins(16, 6, 16, 6);
    auto* warteBalken = new QProgressBar(_warteZeile);
    // Range 0–0 makes the bar an endless busy indicator. `zeichneWarten` shows the whole row only
    // while the state has a wait text.
    warteBalken->setRange(0, 0);
    warteBalken->setTextVisible(false);
    warteBalken->setFixedHeight(4);
    _warteText = new QLabel(_warteZeile);
    _warteText->setTextFormat(Qt::PlainText);
    _warteText->setStyleSheet(QStringLiteral("color: #0D47A1; font-size: 12px;"));
    warteLayout->addWidget(warteBalken);
    warteLayout->addWidget(_warteText);
    inhalt()->addWidget(_warteZeile);

    // The body in one scrolling column.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* koerper = new QWidget(scroll);
    koerper->setObjectName(QStringLiteral("kategorie_koerper"));
    auto* l = new QVBoxLayout(koerper);
    l->setContentsMargins(16, 8, 16, 16);
    l->setSpacing(6);
    scroll->setWidget(koerper);
    inhalt()->addWidget(scroll, 1);

    // 1.–2. The names.
    l->addWidget(ueberschrift(t("kategorie"), koerper));
    // Makes one name field for each language of the state. Only the "de" field gets autofocus.
    for (const QString& code : _state->_sprachen()) {
        // The label key is built from the code. For example, "de" gives "kategoriename_de".
        const QString label = t(("kategoriename_" + code.toStdString()).c_str());
        SprachTextFeldOptionen optionen;
        optionen.label = label;
        optionen.autofokus = code == QLatin1String("de");
        // Without settings, the field keeps its own defaults for autocorrect and voice input.
        if (einstellungen) {
            optionen.autokorrektur = einstellungen->autokorrektur;
            optionen.spracheingabeModus = einstellungen->spracheingabeModus;
        }
        // Enter, or a spoken "speichern"/"fertig", saves.
        const auto speichern = [this] {
            if (_speichern->isEnabled())
                _state->_speichern();
        };
        optionen.onAbsenden = [speichern](const QString&) { speichern(); };
        // Only the spoken command "hinzufuegen" saves. Other commands are ignored here.
        optionen.onBefehl = [speichern](const QString& befehl) {
            if (befehl == QLatin1String("hinzufuegen"))
                speichern();
        };
        auto* feld = new SprachTextFeld(optionen, koerper);
        feld->setObjectName(QStringLiteral("name_") + code);
        feld->setText(_state->nameControllers.value(code));
        feld->eingabe()->setAccessibleName(label);
        // `textChanged` also fires when `zeichneFelder` sets the text. That case only writes the
        // state's own value back.
        connect(feld->eingabe(), &QLineEdit::textChanged, this, [this, code](const QString& text) { _state->setName(code, text); });
        l->addWidget(feld);
        // Fields are keyed by language code. `zeichneFelder` and the focus proxy look them up
        // here.
        _namen.insert(code, feld);
    }

    // 3.–4. The products.
    l->addWidget(ueberschrift(t("produkte_kommagetrennt"), koerper));
    for (const QString& code : _state->_sprachen()) {
        const QString label = t(("produkte_" + code.toStdString()).c_str());
        auto* beschriftung = new QLabel(label, koerper);
        beschriftung->setTextFormat(Qt::PlainText);
        beschriftung->setProperty("rolle", "feld");
        auto* feld = new QPlainTextEdit(_state->produkteControllers.value(code), koerper);
        feld->setObjectName(QStringLiteral("produkte_") + code);
        feld->setAccessibleName(label);
        feld->setPlaceholderText(hinweis(code));
        feld->setTabChangesFocus(true);
        // The field is three text lines high plus 18 px. For example, a line spacing of 17 px
        // gives 69 px.
        feld->setFixedHeight(feld->fontMetrics().lineSpacing() * 3 + 18);
        beschriftung->setBuddy(feld);
        connect(feld, &QPlainTextEdit::textChanged, this, [this, code, feld] { _state->setProdukte(code, feld->toPlainText()); });
        l->addWidget(beschriftung);
        l->addWidget(feld);
        _produkte.insert(code, feld);
    }

    // 5. The icons: checkable tiles in a grid, reachable by the arrow keys.
    l->addWidget(ueberschrift(t("icon_waehlen"), koerper));
    auto* raster = new QWidget(koerper);
    raster->setObjectName(QStringLiteral("icon_raster"));
    auto* gitter = new QGridLayout(raster);
    gitter->setContentsMargins(0, 0, 0, 0);
    gitter->setSpacing(6);
    const QList<KategorieIcon>& icons = kategorieIcons();
    for (qsizetype i = 0; i < icons.size(); ++i) {
        const KategorieIcon& icon = icons[i];
        auto* kachel = new QToolButton(raster);
        kachel->setObjectName(QStringLiteral("icon_") + icon.name);
        kachel->setProperty("rolle", "icon");
        kachel->setCheckable(true);
        kachel->setFixedSize(48, 48);
        kachel->setIconSize(QSize(26, 26));
        QIcon bild;
        // Each tile has two pixmaps: dark grey when unchecked (Off) and white when checked (On).
        // The white pixmap matches the blue checked background in the style sheet.
        bild.addPixmap(MaterialIcons::icon(icon.codePoint, QColor(0x42, 0x42, 0x42), 26).pixmap(26, 26), QIcon::Normal, QIcon::Off);
        bild.addPixmap(MaterialIcons::icon(icon.codePoint, Qt::white, 26).pixmap(26, 26), QIcon::Normal, QIcon::On);
        kachel->setIcon(bild);
        kachel->setToolTip(icon.name);
        kachel->setAccessibleName(icon.name);
        kachel->setFocusPolicy(Qt::StrongFocus);
        kachel->setCursor(Qt::PointingHandCursor);
        // Key presses on each tile are handled in `eventFilter` for arrow-key movement through the
        // grid.
        kachel->installEventFilter(this);
        const qint64 codePoint = icon.codePoint;
        // A click only informs the state. The check marks are set from the state's chosen icon in
        // `zeichneIcons`.
        connect(kachel, &QToolButton::clicked, this, [this, codePoint] { _state->iconWaehlen(codePoint); });
        // The grid position comes from the index. For example, with 6 columns, icon 13 goes to row
        // 2, column 1.
        gitter->addWidget(kachel, static_cast<int>(i / _iconSpalten), static_cast<int>(i % _iconSpalten));
        _icons << kachel;
    }
    l->addWidget(raster, 0, Qt::AlignLeft);

    // 6. The hint line.
    auto* hinweisZeile = new QLabel(t("produkte_hint"), koerper);
    hinweisZeile->setTextFormat(Qt::PlainText);
    hinweisZeile->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: 12px;"));
    l->addWidget(hinweisZeile);
    l->addStretch(1);

    connect(_state, &KategorieEditorState::felderGeaendert, this, &KategorieSeite::zeichneFelder);
    connect(_state, &KategorieEditorState::wartenGeaendert, this, &KategorieSeite::zeichneWarten);
    connect(_state, &KategorieEditorState::automatikGeaendert, this, &KategorieSeite::zeichneFortschritt);
    connect(_state, &KategorieEditorState::fertig, this, &Seite::schliessen);
    // These are the initial draws, before any state signal arrives.
    zeichneIcons();
    zeichneWarten();
    // Focus given to the page moves on to the German name field. This expects "de" to be among the
    // state's languages.
    setFocusProxy(_namen.value(QStringLiteral("de"))->eingabe());
}

KategorieSeite::~KategorieSeite()
{
    // Closing the page ends every request it started.
    _state->dispose();
}

void KategorieSeite::zeichneFelder()
{
    // Only fields whose text differs from the state are reset. The field being typed in keeps its
    // cursor.
    for (auto it = _namen.cbegin(); it != _namen.cend(); ++it)
        if (it.value()->eingabe()->text() != _state->nameControllers.value(it.key()))
            it.value()->eingabe()->setText(_state->nameControllers.value(it.key()));
    for (auto it = _produkte.cbegin(); it != _produkte.cend(); ++it)
        if (it.value()->toPlainText() != _state->produkteControllers.value(it.key()))
            it.value()->setPlainText(_state->produkteControllers.value(it.key()));
    zeichneIcons();
}

void KategorieSeite::zeichneIcons()
{
    const QList<KategorieIcon>& icons = kategorieIcons();
    // `_icons` was built in the order of `kategorieIcons()`, so index `i` refers to the same icon
    // in both lists.
    for (qsizetype i = 0; i < _icons.size(); ++i)
        _icons[i]->setChecked(_state->_ausgewaehltesIcon == static_cast<qint64>(icons[i].codePoint));
}

void KategorieSeite::zeichneWarten()
{
    _warteZeile->setVisible(!_state->_warteText.isEmpty());
    _warteText->setText(_state->_warteText);
    _speichern->setEnabled(!_state->_speichertGerade);
}

void KategorieSeite::zeichneFortschritt()
{
    // A run has started and no dialog exists yet, so the dialog is opened.
    // `zeigeFortschrittDialog` sets `_fortschritt` and calls back here to fill it.
    if (_state->_automatikLaeuft && !_fortschritt) {
        zeigeFortschrittDialog();
        return;
    }
    if (!_fortschritt)
        return;
    // When the run has ended, the dialog is accepted. This tells `zeigeFortschrittDialog` that the
    // run ended on its own, so no abort is sent.
    if (!_state->_automatikLaeuft) {
        _fortschritt->done(QDialog::Accepted);
        return;
    }
    auto* balken = _fortschritt->findChild<QProgressBar*>(QStringLiteral("fortschritt_balken"));
    auto* status = _fortschritt->findChild<QLabel*>(QStringLiteral("fortschritt_status"));
    auto* detail = _fortschritt->findChild<QLabel*>(QStringLiteral("fortschritt_detail"));
    // A total below 1 means the count is not known yet, so the bar shows busy mode. Otherwise, for
    // example, 3 done of 8 fills the bar to 3/8 and the format shows "3 / 8".
    if (_state->_gesamt < 1) {
        balken->setRange(0, 0);
    } else {
        balken->setRange(0, _state->_gesamt);
        balken->setValue(_state->_erledigt);
    }
    balken->setAccessibleDescription(QString::number(_state->_erledigt) + u'/' + QString::number(_state->_gesamt));
    status->setText(_state->statusZeile());
    detail->setText(_state->_detailText);
    detail->setVisible(!_state->_detailText.isEmpty());
}

QCoro::Task<> KategorieSeite::zeigeFortschrittDialog()
{
    // This guards against the page being destroyed while the dialog is open.
    QPointer<KategorieSeite> self(this);
    auto* d = new OverlayDialog(this, OverlayDialog::Lage::mitte, false);
    d->setObjectName(QStringLiteral("fortschritt_dialog"));
    d->setAccessibleName(_state->statusZeile());
    d->setKartenBreite(380);
    QVBoxLayout* l = d->karteLayout();
    auto* balken = new QProgressBar(d->karte());
    balken->setObjectName(QStringLiteral("fortschritt_balken"));
    balken->setTextVisible(true);
    balken->setFormat(QStringLiteral("%v / %m"));
    l->addWidget(balken);
    QLabel* status = textLabel(QString(), d->karte());
    status->setObjectName(QStringLiteral("fortschritt_status"));
    status->setAlignment(Qt::AlignCenter);
    l->addWidget(status);
    QLabel* detail = untertitelLabel(QString(), d->karte());
    detail->setObjectName(QStringLiteral("fortschritt_detail"));
    detail->setAlignment(Qt::AlignCenter);
    l->addWidget(detail);
    QPushButton* abbrechen = textKnopf(UiTexte::translate(QStringLiteral("abbrechen"), _state->aktuelleSprache()),
                                       QStringLiteral("abbrechen"), d->karte());
    connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    l->addLayout(knopfZeile({abbrechen}));
    _fortschritt = d;
    // Fills the new dialog with the current counts before it opens.
    zeichneFortschritt();
    // Cancel and Escape reject the dialog: the run is aborted; its own end accepts it.
    const int code = co_await oeffneUndWarte(d);
    // Only a rejection aborts the run. `Accepted` comes from `zeichneFortschritt` once the run has
    // ended.
    if (self && code != QDialog::Accepted)
        _state->automatikAbbrechen();
}

void KategorieSeite::zurueck()
{
    // Without changes, the page closes at once. Otherwise it asks first.
    if (!_state->hatAenderungen()) {
        schliessen();
        return;
    }
    fragenUndSchliessen();
}

QCoro::Task<> KategorieSeite::fragenUndSchliessen()
{
    // A second back press while the question is still open is ignored.
    if (_fragtGerade)
        co_return;
    QPointer<KategorieSeite> self(this);
    _fragtGerade = true;
    const bool verwerfen = co_await _prompts.aenderungenVerwerfen(_state->aktuelleSprache());
    // If the page was destroyed while asking, nothing is touched.
    if (!self)
        co_return;
    _fragtGerade = false;
    if (verwerfen)
        schliessen();
}

bool KategorieSeite::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // A watched object that is not a tile casts to null, `indexOf` then gives -1, and the
        // event goes to the base filter.
        const qsizetype index = _icons.indexOf(qobject_cast<QToolButton*>(watched));
        if (index >= 0) {
            const int taste = static_cast<QKeyEvent*>(event)->key();
            qsizetype ziel = -1;
            // The arrow keys move one tile sideways or one row up or down. For example, with 6
            // columns, Down from tile 2 targets tile 8. Left from the first tile of a row goes to
            // the last tile of the row above.
            if (taste == Qt::Key_Left)
                ziel = index - 1;
            else if (taste == Qt::Key_Right)
                ziel = index + 1;
            else if (taste == Qt::Key_Up)
                ziel = index - _iconSpalten;
            else if (taste == Qt::Key_Down)
                ziel = index + _iconSpalten;
            else if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
                // Enter and Return choose the tile the same way a mouse click does.
                _icons[index]->click();
                return true;
            }
            if (ziel != -1) {
                // A target outside the grid is swallowed: the key is consumed and focus stays
                // where it is.
                if (ziel >= 0 && ziel < _icons.size())
                    _icons[ziel]->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
    }
    // Every other event goes to the page's base handling.
    return Seite::eventFilter(watched, event);
}

} // namespace korbly
