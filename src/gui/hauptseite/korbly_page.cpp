/*
 * Builds and drives the main shopping-list page. The constructor hands its services to a
 * KorblyPageState, builds the widgets (title bar, a three-page stack of loading, no supermarket
 * and list, and a floating add button) and starts loading; the state's neuZeichnen signal redraws
 * the whole page and artikelGeaendert updates one article's row. Category blocks are kept by id in
 * _sections, in display order in _sectionFolge, and by category name in _sectionNachName for
 * lookups from articles. At the first build only what fills the first screen is made; the
 * remaining blocks (_ausstehend) and rows are built by a zero-interval timer in short steps after
 * the first paint, or at once when scrolling or a lookup needs them.
 */
#include "gui/hauptseite/korbly_page.h"

#include "gui/dialoge/dialog_basis.h"

#include "core/models/farbe.h"
#include "core/platform/browser.h"
#include "core/state/update_check.h"
#include "core/settings/einstellungen.h"
#include "core/state/sprach_wechsel.h"
#include "core/text/hilfe_texte.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/dialoge/austausch/austausch_dialoge.h"
#include "gui/dialoge/austausch/datei_ablage.h"
#include "gui/dialoge/druck_dialog.h"
#include "gui/dialoge/hilfe_dialog.h"
#include "gui/dialoge/main_page_dialoge.h"
#include "gui/dialoge/sprach_dialog.h"
#include "gui/hauptseite/kategorie_section.h"
#include "gui/material_icons.h"
#include "gui/hauptseite/nachrichten_leiste.h"
#include "gui/hauptseite/spalten_layout.h"
#include "gui/seiten/gui_main_page_seiten.h"
#include "gui/seiten/seite.h"
#include "gui/widgets/chip_leiste.h"

#include <QAction>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace korbly {

namespace {

QColor farbe(const QString& text)
{
    // The stored colour text goes through _hexToColorSafe and is read as ARGB.
    return QColor::fromRgba(_hexToColorSafe(text));
}

QString flagge(const QString& sprache)
{
    static const QHash<QString, QString> flaggen{{"de", QString::fromUtf8("🇩🇪")}, {"pl", QString::fromUtf8("🇵🇱")},
                                                 {"en", QString::fromUtf8("🇬🇧")}, {"cs", QString::fromUtf8("🇨🇿")},
                                                 {"nl", QString::fromUtf8("🇳🇱")}};
    // An unknown language code shows the German flag.
    return flaggen.value(sprache, flaggen.value("de"));
}

QString sprachName(const QString& sprache)
{
    static const QHash<QString, QString> namen{{"de", "Deutsch"}, {"pl", "Polski"}, {"en", "English"},
                                               {"cs", QString::fromUtf8("Čeština")}, {"nl", "Nederlands"}};
    // An unknown language code is named as German.
    return namen.value(sprache, QStringLiteral("Deutsch"));
}

QString uebersetzungsText(const QString& sprache)
{
    if (sprache == QLatin1String("de"))
        return QStringLiteral("Übersetze Artikel...");
    if (sprache == QLatin1String("pl"))
        return QStringLiteral("Tłumaczenie artykułów...");
    if (sprache == QLatin1String("en"))
        return QStringLiteral("Translating articles...");
    if (sprache == QLatin1String("cs"))
        return QStringLiteral("Překládám produkty...");
    // Every code not matched above, Dutch included, gets this text.
    return QStringLiteral("Artikelen vertalen...");
}

// Opens addresses in the desktop's browser.
class DesktopBrowser final : public Browser
{
public:
    // Answers whether the desktop could open the address.
    bool oeffnen(const QUrl& adresse) override { return QDesktopServices::openUrl(adresse); }
};

// Rows just below the visible area are built with the visible ones, ready for the first scroll.
constexpr int naheZugabe = 200;

QToolButton* titelKnopf(QWidget* parent, const QString& objectName)
{
    // Flat 40 by 40 buttons with 24-pixel icons, reachable by both Tab and click; their rounded
    // hover look comes from zeichneTitelleiste's style sheet.
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(40, 40);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

KorblyPage::KorblyPage(AppEinstellungen& einstellungen, PreferenceStore& store, KorblyPageOptionen optionen, QWidget* parent)
    : QWidget(parent)
    , _einstellungen(einstellungen)
    , _optionen(std::move(optionen))
{
    setObjectName(QStringLiteral("korbly_page"));
    _nachrichten = new NachrichtenLeiste(this);
    _prompts = std::make_unique<GuiMainPagePrompts>(this);
    _austausch = std::make_unique<AustauschDialoge>(this);
    // The page stack is made before GuiMainPageSeiten, which takes it by reference.
    _seitenStapel = new SeitenStapel(this);
    _seitenStapel->setObjectName(QStringLiteral("seiten_stapel"));
    _seiten = std::make_unique<GuiMainPageSeiten>(*_seitenStapel, einstellungen, *_nachrichten);

    KorblyPageDienste dienste;
    dienste.store = &store;
    dienste.einstellungen = &einstellungen;
    dienste.notifier = _nachrichten;
    dienste.prompts = _prompts.get();
    dienste.austausch = _austausch.get();
    // Imports go through the page, so a file arriving while loading is held until the load ends.
    dienste.importFromFilePath = [this](const QString& pfad) { importiereDatei(pfad); };
    dienste.seiten = _seiten.get();
    dienste.kategorieEditor = [this](KategorieEditorEingabe eingabe) { return _seiten->kategorieEditor(std::move(eingabe)); };
    dienste.wakeLock = _optionen.wakeLock;
    _browser = std::make_unique<DesktopBrowser>();
    // Without a network or a server the update check stays unset.
    if (_optionen.netz && !_optionen.updateServer.isEmpty()) {
        dienste.updateCheck = [this] {
            UpdateCheck check;
            check.netz = _optionen.netz;
            check.server = _optionen.updateServer;
            check.prompts = _prompts.get();
            check.browser = _browser.get();
            // The check may finish after the page is gone; through the QPointer it then hears that
            // the page is not shown instead of touching a deleted page.
            QPointer<KorblyPage> self(this);
            check.seiteGezeigt = [self] { return self && self->_state->istAngezeigt(); };
            _checkForUpdates(std::move(check));
        };
    }
    // The state is made before baueOberflaeche, which already translates texts through it.
    _state = std::make_unique<KorblyPageState>(std::move(dienste));

    baueOberflaeche();
    // A single-shot timer drives the stepwise filling; each step restarts it while work is left,
    // and nachfuellenNachDemZeichnen restarts it with a longer delay.
    _nachfuellTimer = new QTimer(this);
    _nachfuellTimer->setSingleShot(true);
    _nachfuellTimer->setInterval(0);
    connect(_nachfuellTimer, &QTimer::timeout, this, &KorblyPage::nachfuellen);
    // Scrolling builds the rows that come into view.
    connect(_listeScroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &KorblyPage::fuelleSichtbare);
    // The filter watches the viewport for the list's first paint after filling was scheduled.
    _listeScroll->viewport()->installEventFilter(this);
    connect(_state.get(), &KorblyPageState::neuZeichnen, this, &KorblyPage::neuZeichnen);
    connect(_state.get(), &KorblyPageState::artikelGeaendert, this, &KorblyPage::artikelGeaendert);
    // A file waiting for the end of the load is imported once the loaded page has been drawn.
    connect(_state.get(), &KorblyPageState::neuZeichnen, this, [this] {
        // std::exchange clears the waiting path when the import is scheduled, so a later redraw
        // does not import it again; the import runs from the event loop after the redraw is over.
        if (!_state->_laedt && !_wartendeDatei.isEmpty())
            QTimer::singleShot(0, this, [this, pfad = std::exchange(_wartendeDatei, QString())] { importiereDatei(pfad); });
    });
    // A list file dropped on the window is imported.
    new DateiAblage(this, [this](const QString& pfad) { importiereDatei(pfad); });
    verlaufKuerzelEinrichten();
    // The first draw comes before loading starts, so the title bar and stack show a state from the
    // start.
    neuZeichnen();
    _state->_ladenDaten(); // not awaited: the page shows a progress indicator until it is done
}

KorblyPage::~KorblyPage()
{
    // Open pages go first, while the state and the notifier they use still exist; whoever waits for
    // them learns that they closed without a result.
    disconnect(_seitenStapel, nullptr, this, nullptr);
    // Only the stack's direct children are deleted.
    const QList<Seite*> seiten = _seitenStapel->findChildren<Seite*>(Qt::FindDirectChildrenOnly);
    for (Seite* seite : seiten)
        delete seite;
    // The state is disposed only after the pages that use it are gone.
    _state->dispose();
}

Notifier& KorblyPage::notifier()
{
    return *_nachrichten;
}

MainPagePrompts& KorblyPage::prompts()
{
    return *_prompts;
}

QString KorblyPage::t(const char* key) const
{
    // UI texts are looked up through the state by their Latin-1 key.
    return _state->_uebersetzeUI(QString::fromLatin1(key));
}

QColor KorblyPage::seitenFarbe() const
{
    return farbe(_state->seitenFarbe());
}

int KorblyPage::spaltenAnzahl() const
{
    int bloecke = 0;
    for (const QPointer<KategorieSection>& s : _sectionFolge)
        if (s && !s->isHidden())
            ++bloecke;
    // At most as many columns as visible blocks (at least one) and as the layout fits into the
    // content width: room for 3 columns with 2 visible blocks gives 2.
    return std::min(_listeLayout->spaltenFuer(_listeInhalt->width()), std::max(1, bloecke));
}

KategorieSection* KorblyPage::section(const QString& kategorieId)
{
    // Whoever asks for a block gets it, also one still waiting to be built after the start.
    if (!_ausstehend.isEmpty() && !_sections.contains(kategorieId))
        baueAusstehende(std::numeric_limits<qint64>::max());
    return _sections.value(kategorieId);
}

void KorblyPage::baueOberflaeche()
{
    // The main view at the bottom of the page stack; the add, edit and search pages go on top of it.
    auto* aeusseres = new QVBoxLayout(this);
    aeusseres->setContentsMargins(0, 0, 0, 0);
    aeusseres->addWidget(_seitenStapel);
    _hauptAnsicht = new QWidget(_seitenStapel);
    _hauptAnsicht->setObjectName(QStringLiteral("haupt_ansicht"));
    _seitenStapel->addWidget(_hauptAnsicht);
    connect(_seitenStapel, &SeitenStapel::obersteGeaendert, this, &KorblyPage::zeichneHinzufuegenKnopf);
    auto* haupt = new QVBoxLayout(_hauptAnsicht);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);

    // Title bar: no title text, the controls at its end.
    _titelleiste = new QFrame(_hauptAnsicht);
    _titelleiste->setObjectName(QStringLiteral("titelleiste"));
    _titelleiste->setFixedHeight(56);
    auto* titel = new QHBoxLayout(_titelleiste);
    titel->setContentsMargins(12, 0, 4, 0);
    titel->setSpacing(2);
    titel->addStretch(1);
    _spracheButton = titelKnopf(_titelleiste, QStringLiteral("sprache_button"));
    // The language button shows a flag emoji as its text, so it gets an emoji font instead of an
    // icon.
    QFont flaggenSchrift(QStringLiteral("Noto Color Emoji"));
    flaggenSchrift.setPixelSize(22);
    _spracheButton->setFont(flaggenSchrift);
    connect(_spracheButton, &QToolButton::clicked, this, [this] { _spracheAendern(); });
    _supermarktLabel = new QLabel(_titelleiste);
    _supermarktLabel->setObjectName(QStringLiteral("supermarkt_label"));
    // Plain text, so a supermarket name is never read as markup.
    _supermarktLabel->setTextFormat(Qt::PlainText);
    _supermarktLabel->setStyleSheet(QStringLiteral("color: #E0E0E0; font-size: 16px; padding-right: 8px;"));
    _bildschirmButton = titelKnopf(_titelleiste, QStringLiteral("bildschirm_button"));
    connect(_bildschirmButton, &QToolButton::clicked, this, [this] { _state->_toggleWakelock(); });
    _auswahlButton = titelKnopf(_titelleiste, QStringLiteral("auswahl_button"));
    connect(_auswahlButton, &QToolButton::clicked, this, [this] { _state->_toggleAuswahlModus(); });
    _sucheButton = titelKnopf(_titelleiste, QStringLiteral("suche_button"));
    _sucheButton->setToolTip(QStringLiteral("Artikel suchen"));
    _sucheButton->setAccessibleName(QStringLiteral("Artikel suchen"));
    _sucheButton->setIcon(MaterialIcons::icon(QStringLiteral("search"), Qt::white));
    _sucheButton->setShortcut(QKeySequence::Find);
    connect(_sucheButton, &QToolButton::clicked, this, [this] { _state->_artikelSuchen(); });
    _filterButton = titelKnopf(_titelleiste, QStringLiteral("filter_button"));
    _filterButton->setToolTip(QStringLiteral("Kategoriefilter"));
    _filterButton->setAccessibleName(QStringLiteral("Kategoriefilter"));
    _filterButton->setIcon(MaterialIcons::icon(QStringLiteral("filter_list"), Qt::white));
    connect(_filterButton, &QToolButton::clicked, this, &KorblyPage::zeigeFilterMenue);
    _menueButton = titelKnopf(_titelleiste, QStringLiteral("menue_button"));
    _menueButton->setAccessibleName(QStringLiteral("Menü"));
    _menueButton->setToolTip(QStringLiteral("Menü"));
    _menueButton->setIcon(MaterialIcons::icon(QStringLiteral("more_vert"), Qt::white));
    connect(_menueButton, &QToolButton::clicked, this, &KorblyPage::zeigeUeberlaufMenue);
    // Ctrl+P prints while the list is on screen (the title bar is hidden under the other pages).
    auto* druckAktion = new QAction(_titelleiste);
    druckAktion->setObjectName(QStringLiteral("drucken_aktion"));
    druckAktion->setShortcut(QKeySequence::Print);
    druckAktion->setShortcutContext(Qt::WindowShortcut);
    _titelleiste->addAction(druckAktion);
    connect(druckAktion, &QAction::triggered, this, [this] { menueAktion(QStringLiteral("drucken")); });
    for (QWidget* w : std::initializer_list<QWidget*>{_spracheButton, _supermarktLabel, _bildschirmButton,
                                                      _auswahlButton, _sucheButton, _filterButton, _menueButton})
        titel->addWidget(w);
    haupt->addWidget(_titelleiste);

    // neuZeichnen selects these pages by index (0 loading, 1 no supermarket, 2 list), so the order
    // of the addWidget calls below must stay.
    _stapel = new QStackedWidget(_hauptAnsicht);
    haupt->addWidget(_stapel, 1);

    // 0: loading.
    auto* laden = new QWidget(_stapel);
    auto* ladenLayout = new QVBoxLayout(laden);
    auto* fortschritt = new QProgressBar(laden);
    fortschritt->setObjectName(QStringLiteral("laden"));
    fortschritt->setAccessibleName(QStringLiteral("Laden"));
    // A range of 0 to 0 shows a busy indicator without progress.
    fortschritt->setRange(0, 0);
    fortschritt->setMaximumWidth(160);
    ladenLayout->addWidget(fortschritt, 0, Qt::AlignCenter);
    _stapel->addWidget(laden);

    // 1: no supermarket at all.
    auto* keiner = new QWidget(_stapel);
    auto* keinerLayout = new QVBoxLayout(keiner);
    keinerLayout->addStretch(1);
    auto* ladenIcon = new QLabel(keiner);
    ladenIcon->setPixmap(MaterialIcons::icon(QStringLiteral("store"), QColor(0x9E, 0x9E, 0x9E), 96).pixmap(96, 96));
    keinerLayout->addWidget(ladenIcon, 0, Qt::AlignHCenter);
    _keinSupermarktText = new QLabel(keiner);
    _keinSupermarktText->setObjectName(QStringLiteral("kein_supermarkt"));
    _keinSupermarktText->setStyleSheet(QStringLiteral("font-size: 18px; color: #616161;"));
    keinerLayout->addWidget(_keinSupermarktText, 0, Qt::AlignHCenter);
    _supermaerkteVerwaltenButton = new QPushButton(keiner);
    _supermaerkteVerwaltenButton->setObjectName(QStringLiteral("supermaerkte_verwalten"));
    connect(_supermaerkteVerwaltenButton, &QPushButton::clicked, this, [this] { _state->_supermaerkteVerwalten(); });
    keinerLayout->addWidget(_supermaerkteVerwaltenButton, 0, Qt::AlignHCenter);
    keinerLayout->addStretch(1);
    _stapel->addWidget(keiner);

    // 2: the list.
    auto* koerper = new QWidget(_stapel);
    auto* koerperLayout = new QVBoxLayout(koerper);
    koerperLayout->setContentsMargins(0, 0, 0, 0);
    koerperLayout->setSpacing(0);

    _chipLeiste = new ChipLeiste(koerper);
    _chipLeiste->setObjectName(QStringLiteral("supermarkt_chips"));
    _chipLeiste->setFixedHeight(56);
    _chipLeiste->setRandFarbe(palette().color(QPalette::Window));
    _chipInhalt = new QWidget;
    auto* chipLayout = new QHBoxLayout(_chipInhalt);
    chipLayout->setContentsMargins(8, 8, 8, 8);
    chipLayout->setSpacing(8);
    _chipLeiste->setWidget(_chipInhalt);
    koerperLayout->addWidget(_chipLeiste);

    _uebersetzungZeile = new QFrame(koerper);
    auto* uebLayout = new QHBoxLayout(_uebersetzungZeile);
    uebLayout->setContentsMargins(16, 4, 16, 4);
    auto* uebFortschritt = new QProgressBar(_uebersetzungZeile);
    uebFortschritt->setRange(0, 0);
    uebFortschritt->setFixedSize(60, 6);
    uebFortschritt->setTextVisible(false);
    _uebersetzungText = new QLabel(_uebersetzungZeile);
    _uebersetzungText->setObjectName(QStringLiteral("uebersetzung_laeuft"));
    uebLayout->addWidget(uebFortschritt);
    uebLayout->addWidget(_uebersetzungText, 1);
    koerperLayout->addWidget(_uebersetzungZeile);

    _listeScroll = new QScrollArea(koerper);
    _listeScroll->setObjectName(QStringLiteral("liste"));
    _listeScroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport width, which the column layout needs to choose its column
    // count.
    _listeScroll->setWidgetResizable(true);
    _listeScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _listeInhalt = new QWidget;
    _listeInhalt->setObjectName(QStringLiteral("liste_inhalt"));
    _listeLayout = new SpaltenLayout(_listeInhalt);
    _listeLayout->setContentsMargins(8, 8, 8, 88); // room for the add button below the last block
    _listeLayout->setSpacing(8);
    _leerHinweis = new QWidget(_listeInhalt);
    auto* leerLayout = new QVBoxLayout(_leerHinweis);
    leerLayout->addSpacing(60);
    auto* wagen = new QLabel(_leerHinweis);
    wagen->setPixmap(MaterialIcons::icon(QStringLiteral("shopping_cart"), QColor(0xBD, 0xBD, 0xBD), 96).pixmap(96, 96));
    leerLayout->addWidget(wagen, 0, Qt::AlignHCenter);
    _leerTitel = new QLabel(_leerHinweis);
    _leerTitel->setObjectName(QStringLiteral("einkaufsliste_leer"));
    _leerTitel->setStyleSheet(QStringLiteral("font-size: 20px; color: #616161;"));
    _leerTitel->setWordWrap(true);
    _leerTitel->setAlignment(Qt::AlignCenter);
    leerLayout->addWidget(_leerTitel);
    _leerText = new QLabel(_leerHinweis);
    _leerText->setObjectName(QStringLiteral("tippen_plus_hinzufuegen"));
    _leerText->setWordWrap(true);
    _leerText->setAlignment(Qt::AlignCenter);
    _leerText->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    // The full width of the list, so the text wraps there instead of running past the edges.
    _leerText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _leerTitel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    leerLayout->addWidget(_leerText);
    // The empty-list hint is an item of the column layout; zeichneListe keeps it right after the
    // last block.
    _listeLayout->addWidget(_leerHinweis);
    _listeScroll->setWidget(_listeInhalt);
    koerperLayout->addWidget(_listeScroll, 1);

    _untereLeiste = new QFrame(koerper);
    _untereLeiste->setObjectName(QStringLiteral("untere_leiste"));
    _untereLeiste->setStyleSheet(QStringLiteral("#untere_leiste { background: white; }"));
    auto* schatten = new QGraphicsDropShadowEffect(_untereLeiste);
    schatten->setBlurRadius(12);
    schatten->setOffset(0, -2);
    schatten->setColor(QColor(0, 0, 0, 60));
    _untereLeiste->setGraphicsEffect(schatten);
    auto* untenLayout = new QHBoxLayout(_untereLeiste);
    untenLayout->setContentsMargins(16, 10, 88, 10); // room for the add button at the right
    _summeLabel = new QLabel(_untereLeiste);
    _summeLabel->setObjectName(QStringLiteral("gesamtsumme"));
    _summeLabel->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    _verschiebenButton = new QPushButton(_untereLeiste);
    _verschiebenButton->setObjectName(QStringLiteral("verschieben_button"));
    _verschiebenButton->setMinimumHeight(40);
    connect(_verschiebenButton, &QPushButton::clicked, this, [this] { _state->_artikelVerschieben(); });
    untenLayout->addWidget(_summeLabel, 1);
    untenLayout->addWidget(_verschiebenButton, 1);
    koerperLayout->addWidget(_untereLeiste);
    _stapel->addWidget(koerper);

    // A child of the page itself, not of the stack, so it floats over the list; resizeEvent places
    // it.
    _hinzufuegenButton = new QToolButton(this);
    _hinzufuegenButton->setObjectName(QStringLiteral("hinzufuegen_button"));
    _hinzufuegenButton->setFixedSize(56, 56);
    _hinzufuegenButton->setIconSize(QSize(28, 28));
    _hinzufuegenButton->setIcon(MaterialIcons::icon(QStringLiteral("add"), Qt::white, 28));
    _hinzufuegenButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    auto* fabSchatten = new QGraphicsDropShadowEffect(_hinzufuegenButton);
    fabSchatten->setBlurRadius(10);
    fabSchatten->setOffset(0, 3);
    fabSchatten->setColor(QColor(0, 0, 0, 90));
    _hinzufuegenButton->setGraphicsEffect(fabSchatten);
    _hinzufuegenButton->setToolTip(t("artikel_hinzufuegen"));
    _hinzufuegenButton->setAccessibleName(t("artikel_hinzufuegen"));
    connect(_hinzufuegenButton, &QToolButton::clicked, this, [this] { _state->_artikelHinzufuegenMitDialog(); });
}

void KorblyPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Bottom right with a 16-pixel margin: a 400 by 800 page puts the 56-pixel button at 328, 728.
    _hinzufuegenButton->move(width() - _hinzufuegenButton->width() - 16, height() - _hinzufuegenButton->height() - 16);
    _hinzufuegenButton->raise();
    // An open dialog stays over the message bar (whose button must not be reachable past it).
    _nachrichten->anordnen();
    _nachrichten->raise();
    OverlayDialog::obenHalten(this);
}

void KorblyPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
}

void KorblyPage::zeichneHinzufuegenKnopf()
{
    // The add button floats over the main view only.
    _hinzufuegenButton->setVisible(!_state->_laedt && !_seitenStapel->oberste());
    if (_hinzufuegenButton->isVisible()) {
        _hinzufuegenButton->raise();
        // An open dialog's scrim stays above it.
        OverlayDialog::obenHalten(this);
    }
}

void KorblyPage::nochNichtVerfuegbar()
{
    _nachrichten->zeigeNachricht(t("noch_nicht_verfuegbar"));
}

void KorblyPage::importiereDatei(const QString& pfad)
{
    // While loading only the path is stored, a later file replacing an earlier one; the
    // neuZeichnen hook in the constructor imports it when the load is over.
    if (_state->_laedt) {
        _wartendeDatei = pfad;
        return;
    }
    _state->_importFromFilePath(pfad); // not awaited: it reports by its messages
}

void KorblyPage::neuZeichnen()
{
    // The title bar is drawn in every state; while loading, only the loading page and the add
    // button follow.
    zeichneTitelleiste();
    if (_state->_laedt) {
        _stapel->setCurrentIndex(0);
        zeichneHinzufuegenKnopf();
        return;
    }
    zeichneHinzufuegenKnopf();
    if (_state->_supermaerkte.isEmpty()) {
        _keinSupermarktText->setText(t("kein_supermarkt"));
        _supermaerkteVerwaltenButton->setText(t("supermaerkte_verwalten"));
        _supermaerkteVerwaltenButton->setAccessibleName(_supermaerkteVerwaltenButton->text());
        _stapel->setCurrentIndex(1);
    } else {
        _stapel->setCurrentIndex(2);
    }
    // Chips, translation row, list and bottom bar are redrawn on the no-supermarket page too,
    // though it hides them.
    zeichneChips();
    _uebersetzungZeile->setVisible(_state->_uebersetzungLaeuft);
    _uebersetzungText->setText(uebersetzungsText(_einstellungen.aktuelleSprache));
    zeichneListe();
    zeichneUntereLeiste();
}

void KorblyPage::zeichneTitelleiste()
{
    const QColor c = seitenFarbe();
    // The style sheet is rebuilt on each redraw so the title bar takes the current page colour.
    _titelleiste->setStyleSheet(QStringLiteral("#titelleiste { background: %1; } QToolButton { border-radius: 20px; }"
                                               " QToolButton:hover { background: rgba(255,255,255,40); }")
                                    .arg(c.name()));
    // Exactly one of the language button and the supermarket name is shown.
    const bool spracheZeigen = _einstellungen.spracheToggleSichtbar && _einstellungen.mehrsprachig;
    _spracheButton->setVisible(spracheZeigen);
    _supermarktLabel->setVisible(!spracheZeigen);
    _spracheButton->setText(flagge(_einstellungen.aktuelleSprache));
    _spracheButton->setToolTip(sprachName(_einstellungen.aktuelleSprache));
    _spracheButton->setAccessibleName(sprachName(_einstellungen.aktuelleSprache));
    const Supermarkt* markt = _state->aktuellerSupermarkt();
    _supermarktLabel->setText(markt ? markt->name : QString());

    const bool an = _einstellungen.bildschirmAn;
    _bildschirmButton->setIcon(an ? MaterialIcons::icon(QStringLiteral("lightbulb"), QColor(0xFF, 0xEB, 0x3B))
                                  : MaterialIcons::icon(QStringLiteral("lightbulb_outline"), Qt::white));
    _bildschirmButton->setToolTip(an ? QStringLiteral("Bildschirm an") : QStringLiteral("Bildschirm aus"));
    _bildschirmButton->setAccessibleName(_bildschirmButton->toolTip());

    const bool auswahl = _state->_auswahlModus;
    _auswahlButton->setIcon(MaterialIcons::icon(auswahl ? QStringLiteral("close") : QStringLiteral("checklist"), Qt::white));
    _auswahlButton->setToolTip(auswahl ? QStringLiteral("Auswahl beenden") : QStringLiteral("Artikel auswählen"));
    _auswahlButton->setAccessibleName(_auswahlButton->toolTip());
}

void KorblyPage::zeichneChips()
{
    auto* layout = static_cast<QHBoxLayout*>(_chipInhalt->layout());
    // The chips are rebuilt from scratch on each redraw: each widget and its layout item are
    // deleted, the stretch item included.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // With fewer than two supermarkets there is nothing to switch between, so the bar stays hidden
    // and empty.
    _chipLeiste->setVisible(_state->_supermaerkte.size() >= 2);
    if (_state->_supermaerkte.size() < 2)
        return;
    for (const Supermarkt& s : _state->_supermaerkte) {
        auto* chip = new QPushButton(s.name, _chipInhalt); // QPushButton shows its text as plain text
        chip->setObjectName(QStringLiteral("supermarkt_") + s.id);
        chip->setAccessibleName(s.name);
        chip->setCursor(Qt::PointingHandCursor);
        const bool gewaehlt = s.id == _state->_ausgewaehlterSupermarktId;
        chip->setCheckable(true);
        chip->setChecked(gewaehlt);
        chip->setStyleSheet(gewaehlt ? QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold;"
                                                      " border: none; border-radius: 16px; padding: 6px 14px; }")
                                           .arg(farbe(s.farbe).name())
                                     : QStringLiteral("QPushButton { background: #EEEEEE; color: black; font-weight: bold;"
                                                      " border: 1px solid #E0E0E0; border-radius: 16px; padding: 6px 14px; }"
                                                      " QPushButton:hover { background: #E0E0E0; }"));
        // Copied, since s refers into the list the next redraw may replace.
        const QString id = s.id;
        connect(chip, &QPushButton::clicked, this, [this, id, chip] {
            // A checkable button unchecks itself when clicked; clicking the chip already selected
            // only checks it again. Any other chip switches the supermarket, whose redraw rebuilds
            // all chips.
            if (id == _state->_ausgewaehlterSupermarktId) {
                chip->setChecked(true);
                return;
            }
            _state->_supermarktWechseln(id);
        });
        layout->addWidget(chip);
    }
    layout->addStretch(1);
}

KategorieSection* KorblyPage::neueSection()
{
    auto* s = new KategorieSection(_listeInhalt);
    // The block reports by its current category (looked up again at the time of the action).
    const auto kategorieVon = [s]() { return s->daten().kategorie; };
    // Row actions go to the state by article id; product and category actions look up the block's
    // category when they fire, since later setDaten calls may hand the block another category.
    connect(s, &KategorieSection::erledigtUmschalten, _state.get(), &KorblyPageState::_erledigtUmschalten);
    connect(s, &KategorieSection::loeschen, _state.get(), &KorblyPageState::_artikelLoeschen);
    connect(s, &KategorieSection::anzahlAendern, _state.get(), &KorblyPageState::_anzahlAendern);
    connect(s, &KategorieSection::bearbeiten, this, [this](const QString& id) { _state->_artikelBearbeiten(id); });
    connect(s, &KategorieSection::farbeAendern, this, [this](const QString& id) { _state->_farbeAendernDialog(id); });
    connect(s, &KategorieSection::produktHinzufuegen, this,
            [this, kategorieVon](const QString& name) { _state->_artikelHinzufuegen(name, kategorieVon().name, 1); });
    connect(s, &KategorieSection::produktEntfernen, this,
            [this, kategorieVon](const QString& name) { _state->_produktEntfernen(kategorieVon().id, name); });
    connect(s, &KategorieSection::kategorieBearbeiten, this,
            [this, kategorieVon] { _state->_kategorieBearbeiten(kategorieVon()); });
    connect(s, &KategorieSection::kategorieLoeschen, this,
            [this, kategorieVon] { _state->_kategorieLoeschen(kategorieVon()); });
    connect(s, &KategorieSection::auswahlUmschalten, _state.get(), &KorblyPageState::_artikelAuswahlUmschalten);
    connect(s, &KategorieSection::reihenfolgeAendern, this, [this, kategorieVon](int alt, int neu) {
        _state->_reihenfolgeAendern(kategorieVon().name, alt, neu);
    });
    return s;
}

void KorblyPage::zeichneListe()
{
    // Blocks are reused by category id: each one still wanted is taken out of _sections, and those
    // left over are deleted at the end.
    const QList<Kategorie> gezeigt = _state->gezeigteKategorien();
    const QColor c = seitenFarbe();

    QHash<QString, KategorieSection*> neu;
    _sectionNachName.clear();
    _sectionFolge.clear();
    // At the first build (no blocks yet), new blocks below the first screen are built after the
    // first paint; any later build builds every block at once.
    const bool ersterAufbau = _sections.isEmpty();
    _ausstehend.clear();
    int position = 0;
    // Every block's articles in one pass; at the first build only the blocks of the first screen
    // are made, each reading its own articles.
    QHash<QString, QList<RavivavIvez>> gruppen;
    if (!ersterAufbau)
        gruppen = _state->artikelNachKategorie();
    // New blocks build the rows that fill the visible area now, the rest after the first paint.
    int sofortHoehe = ersteZeilenHoehe();
    bool unvollstaendig = false;
    for (const Kategorie& k : gezeigt) {
        // At the first build, once the height budget is used up, every further category is queued
        // in _ausstehend in list order instead of built.
        if (ersterAufbau && sofortHoehe <= 0) {
            _ausstehend.append(k);
            continue;
        }
        if (neu.contains(k.id))
            continue; // one block per category, however often it is listed
        // Taking a block out of the old map keeps it from the deletion below.
        KategorieSection* s = _sections.take(k.id);
        const bool neuerBlock = !s;
        if (neuerBlock)
            s = neueSection();
        const KategorieSectionDaten daten
            = blockDaten(k, ersterAufbau ? _state->artikelVonKategorie(k.name) : gruppen.value(k.name));
        if (neuerBlock) {
            constexpr int kopfHoehe = 56; // about the header of a block
            // The budget shrinks by the rows built plus a header. Example: 1100 left and a block
            // whose rows fill 300 leave 1100 - 300 - 56 = 744 for the next block; a new block met
            // with no budget left gets 0, which builds its header and chips only.
            sofortHoehe -= s->setDatenTeilweise(daten, std::max(0, sofortHoehe)) + kopfHoehe;
            unvollstaendig = unvollstaendig || !s->istVollstaendig();
        } else {
            s->setDaten(daten);
        }
        // A block is moved only when it is out of place, sparing the layout needless removals.
        if (_listeLayout->indexOf(s) != position) {
            _listeLayout->removeWidget(s);
            _listeLayout->insertWidget(position, s);
        }
        s->show();
        neu.insert(k.id, s);
        _sectionFolge.append(s);
        // When names repeat, the first category with that name is the one articles are matched to.
        if (!_sectionNachName.contains(k.name))
            _sectionNachName.insert(k.name, k.id);
        ++position;
    }
    for (KategorieSection* alt : std::as_const(_sections))
        alt->deleteLater();
    _sections = std::move(neu);
    if (unvollstaendig || !_ausstehend.isEmpty())
        nachfuellenNachDemZeichnen();

    _leerHinweis->setVisible(gezeigt.isEmpty());
    _leerTitel->setText(t("einkaufsliste_leer"));
    _leerText->setText(t("tippen_plus_hinzufuegen"));
    // The hint goes right after the last block built; blocks built later are inserted above it.
    if (_listeLayout->indexOf(_leerHinweis) != position) {
        _listeLayout->removeWidget(_leerHinweis);
        _listeLayout->insertWidget(position, _leerHinweis);
    }

    // The add button is round in the page colour.
    _hinzufuegenButton->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 28px; }").arg(c.name()));
    _hinzufuegenButton->setToolTip(t("hinzufuegen"));
    _hinzufuegenButton->setAccessibleName(t("hinzufuegen"));
}

void KorblyPage::nachfuellenNachDemZeichnen()
{
    // The rest waits for the list's first paint (the user sees the list sooner), or a few frames
    // at most when no paint comes (a page covers the list).
    _nachfuellNachPaint = true;
    // After at most 50 ms the timer fills anyway; the first paint restarts it at once.
    _nachfuellTimer->start(50);
}

bool KorblyPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the first viewport paint after scheduling counts; the flag is cleared so later paints
    // do not restart the timer.
    if (event->type() == QEvent::Paint && _nachfuellNachPaint && watched == _listeScroll->viewport()) {
        _nachfuellNachPaint = false;
        _nachfuellTimer->start(0);
    }
    // The event is never consumed here.
    return QWidget::eventFilter(watched, event);
}

int KorblyPage::ersteZeilenHoehe() const
{
    // The visible area may not be laid out yet at start: the window's height bounds it then.
    return std::max({_listeScroll->viewport()->height(), height(), window()->height()}) + naheZugabe;
}

void KorblyPage::nachfuellen()
{
    // A step run by the timer makes a pending paint restart pointless.
    _nachfuellNachPaint = false;
    // Short steps, so input and painting go on in between.
    constexpr qint64 schrittMs = 4;
    constexpr int artikelProTeil = 100;
    QElapsedTimer uhr;
    uhr.start();
    // Waiting blocks come first, so the list reaches its full order and length before rows are
    // filled in.
    if (!_ausstehend.isEmpty()) {
        baueAusstehende(schrittMs);
        _nachfuellTimer->start(0);
        return;
    }
    for (const QPointer<KategorieSection>& s : std::as_const(_sectionFolge)) {
        if (!s || s->istVollstaendig())
            continue;
        // fuelleWeiter answers true once the block is complete; it keeps building 100 articles at
        // a time until then or until the step's time is up.
        while (!s->fuelleWeiter(artikelProTeil)) {
            if (uhr.elapsed() >= schrittMs) {
                _nachfuellTimer->start(0);
                return;
            }
        }
        // After a block is completed, the step ends if its time is used.
        if (uhr.elapsed() >= schrittMs)
            break;
    }
    // Any block still incomplete, also after the break above, schedules another step.
    for (const QPointer<KategorieSection>& s : std::as_const(_sectionFolge)) {
        if (s && !s->istVollstaendig()) {
            _nachfuellTimer->start(0);
            return;
        }
    }
}

KategorieSectionDaten KorblyPage::blockDaten(const Kategorie& kategorie, QList<RavivavIvez> artikel) const
{
    KategorieSectionDaten daten;
    daten.kategorie = kategorie;
    daten.artikel = std::move(artikel);
    daten.farbe = seitenFarbe();
    daten.auswahlModus = _state->_auswahlModus;
    daten.ausgewaehlteArtikel = _state->_ausgewaehlteArtikel;
    // Only the open-articles filter makes a block show open articles only.
    daten.nurNichtErledigte = _state->_kategorieFilter == KategorieFilter::mitNichtErledigten;
    daten.produktChipsAnzeigen = _einstellungen.produktChipsAnzeigen;
    return daten;
}

void KorblyPage::baueAusstehende(qint64 zeitMs)
{
    QElapsedTimer uhr;
    uhr.start();
    // The time is checked before each block, so any positive time builds at least one; each new
    // block gets height 0, which builds its header and chips and leaves all rows for later steps.
    while (!_ausstehend.isEmpty() && uhr.elapsed() < zeitMs) {
        const Kategorie k = _ausstehend.takeFirst();
        KategorieSection* s = neueSection();
        s->setDatenTeilweise(blockDaten(k, _state->artikelVonKategorie(k.name)), 0);
        // Below the blocks built so far, above the empty-list hint.
        _listeLayout->insertWidget(static_cast<int>(_sectionFolge.size()), s);
        s->show();
        _sections.insert(k.id, s);
        _sectionFolge.append(s);
        if (!_sectionNachName.contains(k.name))
            _sectionNachName.insert(k.name, k.id);
    }
    // Waiting blocks or missing rows schedule another step.
    if (!_ausstehend.isEmpty() || std::any_of(_sectionFolge.cbegin(), _sectionFolge.cend(),
                                               [](const auto& s) { return s && !s->istVollstaendig(); }))
        _nachfuellTimer->start(0);
}

void KorblyPage::fuelleSichtbare()
{
    // Waiting blocks are built first, so the block positions read below are final.
    if (!_ausstehend.isEmpty())
        baueAusstehende(std::numeric_limits<qint64>::max());
    // Example: scrolled to 1000 with a 600-high viewport, unten is 1600, and every incomplete
    // block whose top is above 1800 gets all its rows.
    const int unten = _listeScroll->verticalScrollBar()->value() + _listeScroll->viewport()->height();
    for (const QPointer<KategorieSection>& s : std::as_const(_sectionFolge)) {
        if (s && !s->istVollstaendig() && s->y() < unten + naheZugabe)
            s->vervollstaendigen();
    }
}

void KorblyPage::zeichneUntereLeiste()
{
    const double summe = _state->gesamtSumme();
    const bool auswahl = _state->_auswahlModus;
    // The bar shows when there is a total or selection mode is on; in selection mode the move
    // button replaces the total.
    _untereLeiste->setVisible(summe > 0 || auswahl);
    _summeLabel->setVisible(!auswahl);
    _verschiebenButton->setVisible(auswahl);
    _summeLabel->setText(_state->gesamtText());
    _summeLabel->setAccessibleName(_summeLabel->text());
    const int anzahl = static_cast<int>(_state->_ausgewaehlteArtikel.size());
    _verschiebenButton->setText(QStringLiteral("Verschieben (%1)").arg(anzahl));
    _verschiebenButton->setAccessibleName(_verschiebenButton->text());
    _verschiebenButton->setIcon(MaterialIcons::icon(QStringLiteral("drive_file_move"), Qt::white, 20));
    // Moving needs at least one selected article.
    _verschiebenButton->setEnabled(anzahl > 0);
    _verschiebenButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 20px; padding: 0 16px;"
                       " font-weight: bold; } QPushButton:disabled { background: #BDBDBD; }")
            .arg(seitenFarbe().name()));
}

void KorblyPage::artikelGeaendert(const QString& id)
{
    const qsizetype index = _state->artikelIndex(id);
    if (index >= 0) {
        const RavivavIvez& a = _state->_artikel[index];
        // The article's category name leads to its block through the name map; an article without
        // a category has no block.
        const QString sectionId = a.kategorie ? _sectionNachName.value(*a.kategorie) : QString();
        KategorieSection* s = sectionId.isEmpty() ? nullptr : _sections.value(sectionId);
        // The article's category exists but has no block, which only a full redraw can add.
        if (a.kategorie && !s) {
            // A category that is not shown yet may have to appear.
            for (const Kategorie& k : _state->_kategorien) {
                if (k.name == *a.kategorie) {
                    neuZeichnen();
                    return;
                }
            }
        }
        if (s)
            s->aktualisiereArtikel(a, _state->_ausgewaehlteArtikel);
    }
    // The total changes for a deleted article too, which no longer has a row to update.
    zeichneUntereLeiste();
}

void KorblyPage::zeigeFilterMenue()
{
    auto* menue = new QMenu(this);
    menue->setObjectName(QStringLiteral("filter_menue"));
    // Each popup deletes itself when closed, so opening the menu again builds a new one.
    menue->setAttribute(Qt::WA_DeleteOnClose);
    for (KategorieFilter f : {KategorieFilter::alle, KategorieFilter::mitArtikeln, KategorieFilter::mitAusgewaehlten,
                              KategorieFilter::mitNichtErledigten}) {
        QAction* a = menue->addAction(_state->_uebersetzeUI(textSchluessel(f)));
        a->setObjectName(textSchluessel(f));
        a->setCheckable(true);
        // The current filter is checked; choosing one hands it to the state.
        a->setChecked(_state->_kategorieFilter == f);
        connect(a, &QAction::triggered, this, [this, f] { _state->_setKategorieFilter(f); });
    }
    menue->popup(_filterButton->mapToGlobal(QPoint(0, _filterButton->height())));
}

void KorblyPage::zeigeUeberlaufMenue()
{
    auto* menue = new QMenu(this);
    menue->setObjectName(QStringLiteral("ueberlauf_menue"));
    menue->setAttribute(Qt::WA_DeleteOnClose);
    // Each entry gets an icon, a translated text, the object name menue_ plus its action and a
    // call to menueAktion with that action.
    const auto eintrag = [&](const char* key, const char* icon, const QString& aktion, QColor farbe = QColor(0x61, 0x61, 0x61)) {
        QAction* a = menue->addAction(MaterialIcons::icon(QString::fromLatin1(icon), farbe, 20), t(key));
        a->setObjectName(QStringLiteral("menue_") + aktion);
        connect(a, &QAction::triggered, this, [this, aktion] { menueAktion(aktion); });
        return a;
    };
    const QColor rot(0xE5, 0x39, 0x35);
    eintrag("hilfe", "help_outline", QStringLiteral("hilfe"));
    eintrag("supermaerkte", "store", QStringLiteral("supermaerkte"));
    eintrag("kategorien", "category", QStringLiteral("kategorien"));
    eintrag("notizbuch", "note", QStringLiteral("notizbuch"));
    menue->addSeparator();
    eintrag("alle_erledigen", "done_all", QStringLiteral("alle_erledigen"));
    eintrag("alle_loeschen", "delete_sweep", QStringLiteral("alle_loeschen"), rot);
    eintrag("alles_zuruecksetzen", "restart_alt", QStringLiteral("alles_zuruecksetzen"), rot);
    const bool offeneDa = std::any_of(_state->_artikel.cbegin(), _state->_artikel.cend(),
                                      [](const RavivavIvez& a) { return !a.istErledigt; });
    // Selecting the open articles is offered only when any article is open.
    if (offeneDa)
        eintrag("nicht_erledigte_auswaehlen", "checklist", QStringLiteral("nicht_erledigte"));
    // Moving articles needs at least two supermarkets.
    if (_state->_supermaerkte.size() >= 2)
        eintrag("artikel_verschieben_menu", "drive_file_move", QStringLiteral("verschieben"));
    menue->addSeparator();
    eintrag("daten_importieren", "file_download", QStringLiteral("artikel_import"));
    eintrag("daten_exportieren", "file_upload", QStringLiteral("artikel_export"));
    QAction* drucken = eintrag("drucken", "print", QStringLiteral("drucken"));
    drucken->setShortcut(QKeySequence::Print); // shown in the menu; the page's own action prints
    drucken->setShortcutContext(Qt::WidgetShortcut);
    eintrag("als_pdf_speichern", "picture_as_pdf", QStringLiteral("als_pdf"));
    menue->addSeparator();
    eintrag("sprache", "language", QStringLiteral("sprache"));
    eintrag("einstellungen", "settings", QStringLiteral("einstellungen"));
    menue->popup(_menueButton->mapToGlobal(QPoint(0, _menueButton->height())));
}

void KorblyPage::menueAktion(const QString& aktion)
{
    if (aktion == QLatin1String("hilfe"))
        zeigeHilfe(this, hilfeTitel(HilfeSeite::einkaufsliste), hilfeEintraege(HilfeSeite::einkaufsliste),
                   _einstellungen.aktuelleSprache);
    else if (aktion == QLatin1String("alle_erledigen"))
        _state->_alleErledigen();
    else if (aktion == QLatin1String("alle_loeschen"))
        _state->_alleLoeschenDialog();
    else if (aktion == QLatin1String("alles_zuruecksetzen"))
        _state->_allesZuruecksetzenDialog();
    else if (aktion == QLatin1String("nicht_erledigte"))
        _state->_alleNichtErledigtenAuswaehlen();
    else if (aktion == QLatin1String("verschieben"))
        _state->_artikelVerschieben();
    else if (aktion == QLatin1String("sprache"))
        _spracheAendern();
    else if (aktion == QLatin1String("notizbuch"))
        _state->_notizbuchOeffnen();
    else if (aktion == QLatin1String("supermaerkte"))
        _state->_supermaerkteVerwalten();
    else if (aktion == QLatin1String("einstellungen"))
        _state->_einstellungenOeffnen();
    else if (aktion == QLatin1String("kategorien"))
        _state->_kategorienVerwalten();
    else if (aktion == QLatin1String("artikel_import"))
        _state->_importArtikel();
    else if (aktion == QLatin1String("artikel_export"))
        _state->_exportDialog();
    else if (aktion == QLatin1String("drucken"))
        druckeMitDialog(this, _state->druckDokument(QDate::currentDate()),
                        [this] { _nachrichten->zeigeNachricht(t("drucken_fehlgeschlagen"), 6000); });
    else if (aktion == QLatin1String("als_pdf"))
        _state->_alsPdfSpeichern();
    else
        nochNichtVerfuegbar(); // pages that come with later work
}

QCoro::Task<> KorblyPage::_spracheAendern()
{
    // The page may be destroyed while the dialog is open, so the QPointer is checked after each
    // co_await.
    QPointer<KorblyPage> self(this);
    // Named first: g++ 12 mishandles temporaries inside a co_await expression.
    const SprachDialogWerte start = sprachDialogStartwerte(_einstellungen);
    const SprachDialogAntwort antwort = co_await zeigeSprachDialog(this, start);
    if (!self)
        co_return;
    SprachWechselHooks hooks;
    // The language change reaches the UI translator and the state only through these hooks.
    hooks.setCurrentLanguage = [](const QString& code) { UiUebersetzer::setCurrentLanguage(code); };
    hooks.setOnlineEnabled = [](bool an) { UiUebersetzer::setOnlineEnabled(an); };
    hooks.providerSetzen = [this] { _state->setzeUebersetzerHooks(); };
    hooks.prefetch = [this] { _state->_prefetchTranslations(); };
    hooks.nachricht = [this](const QString& text) { _nachrichten->zeigeNachricht(text); };
    co_await spracheAendernUebernehmen(_einstellungen, antwort, hooks);
    // The redraw shows the new language's texts and flag.
    if (self)
        neuZeichnen();
}

namespace {

// Whether the keyboard is in a field that edits text: its own Ctrl+Z and Ctrl+Shift+Z stay its own.
bool textFeldHatFokus()
{
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return false;
    // Only fields that can edit count: read-only text fields do not, a combo box only when
    // editable, and every spin box does.
    if (auto* zeile = qobject_cast<QLineEdit*>(w))
        return !zeile->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return !text->isReadOnly();
    if (auto* text = qobject_cast<QPlainTextEdit*>(w))
        return !text->isReadOnly();
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->isEditable();
    return qobject_cast<QAbstractSpinBox*>(w) != nullptr;
}

} // namespace

void KorblyPage::verlaufKuerzelEinrichten()
{
    // Undo and redo for the whole window, on every page shown in it.
    const auto kuerzel = [this](const QKeySequence& folge, bool zurueck) {
        auto* k = new QShortcut(folge, this);
        k->setContext(Qt::WindowShortcut);
        connect(k, &QShortcut::activated, this, [this, zurueck] {
            // Undo and redo are ignored while loading and while a text field has the keyboard,
            // which keeps its own Ctrl+Z.
            if (textFeldHatFokus() || _state->_laedt)
                return;
            if (zurueck)
                _state->_rueckgaengig();
            else
                _state->_wiederholen();
        });
    };
    kuerzel(QKeySequence(Qt::CTRL | Qt::Key_Z), true);
    kuerzel(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false);
    // Ctrl+Y redoes as well as Ctrl+Shift+Z.
    kuerzel(QKeySequence(Qt::CTRL | Qt::Key_Y), false);
}

} // namespace korbly
