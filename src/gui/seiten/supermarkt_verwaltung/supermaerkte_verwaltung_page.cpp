/*
 * Shows the supermarkets of SupermaerkteVerwaltungPageState as cards on the rows of a
 * ReihenfolgeListe, or a centred text when there are none. Every user action (move, edit, delete,
 * category order, add) is forwarded to the state. The state's geaendert signal runs zeichne, which
 * discards all rows and builds them anew from the state's list, keeping the current row and the
 * focus where it can. A move first sets _auswahlNachZeichnen so that the next rebuild selects the
 * moved card at its new place. The floating add button is a free child of the page positioned by
 * resizeEvent, and kartenTeile exposes each card's widgets to the accessibility layer.
 */
#include "gui/seiten/supermarkt_verwaltung/supermaerkte_verwaltung_page.h"

#include "core/models/farbe.h"
#include "core/text/hilfe_texte.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/dialoge/dialog_basis.h"
#include "gui/dialoge/hilfe_dialog.h"
#include "gui/material_icons.h"
#include "gui/seiten/supermarkt_verwaltung/reihenfolge_liste.h"
#include "gui/widgets/karten_zugang.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

namespace korbly {

namespace {

const QColor blau(0x19, 0x76, 0xD2);

// The round badge of a card: a 40-point circle in the supermarket's colour with a white shop icon.
QPixmap badge(const QString& farbe, qreal dpr)
{
    // The pixmap has device pixels (40 × dpr) while painting stays in the 40-point logical space,
    // so the badge is sharp on high-density screens.
    QPixmap bild(QSize(40, 40) * dpr);
    bild.setDevicePixelRatio(dpr);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(_hexToColorSafe(farbe)));
    p.drawEllipse(QRectF(0, 0, 40, 40));
    // The 20-point icon placed at (10, 10) sits centred in the 40-point circle.
    p.drawPixmap(QPointF(10, 10), MaterialIcons::icon(QStringLiteral("store"), Qt::white, 20).pixmap(QSize(20, 20), dpr));
    return bild;
}

QToolButton* kartenKnopf(QWidget* parent, const QString& objectName, const QString& icon, const QColor& farbe,
                         const QString& text)
{
    auto* k = new QToolButton(parent);
    k->setObjectName(objectName);
    k->setAutoRaise(true);
    k->setFixedSize(36, 36);
    k->setIconSize(QSize(22, 22));
    k->setIcon(MaterialIcons::icon(icon, farbe, 22));
    k->setToolTip(text);
    // Tooltip and accessible name share the text, since the button shows only an icon.
    k->setAccessibleName(text);
    k->setCursor(Qt::PointingHandCursor);
    return k;
}

} // namespace

SupermaerkteVerwaltungPage::SupermaerkteVerwaltungPage(SupermarktVerwaltungKontext kontext,
                                                       SupermarktVerwaltungPrompts& prompts,
                                                       const AppEinstellungen& einstellungen, QWidget* parent)
    : Seite(UiUebersetzer::translate(QStringLiteral("supermaerkte_verwalten_title")), blau, parent)
    , _state(std::make_unique<SupermaerkteVerwaltungPageState>(std::move(kontext), prompts, einstellungen))
{
    setObjectName(QStringLiteral("supermaerkte_verwaltung_page"));
    // The help button goes into the title bar's action area provided by Seite.
    QToolButton* hilfe = titelKnopf(QStringLiteral("hilfe"), QStringLiteral("help_outline"), QStringLiteral("Hilfe"));
    connect(hilfe, &QToolButton::clicked, this, &SupermaerkteVerwaltungPage::zeigeHilfe);
    aktionen()->addWidget(hilfe);

    // The stack switches between the list and the empty text; zeichne decides which one is shown.
    _ansicht = new QStackedWidget(this);
    _liste = new ReihenfolgeListe(_ansicht);
    // The cards are widgets on the list's rows, which the list's own accessible interface does not
    // report: screen readers get each card's badge, name, handle and buttons through the rows.
    kartenZugangEinrichten(_liste, [this](const QModelIndex& index) { return kartenTeile(index); });
    _liste->setObjectName(QStringLiteral("supermarkt_liste"));
    _liste->setAccessibleName(titel());
    _liste->setSpacing(3);
    _liste->setFrameShape(QFrame::NoFrame);
    // The 80px bottom padding keeps the last card clear of the 56-point add button, which sits 16
    // points above the bottom edge (56 + 16 = 72).
    _liste->setStyleSheet(QStringLiteral("QListWidget { background: #F5F5F5; padding: 6px 8px 80px 8px; }"
                                         " QListWidget::item { background: transparent; border-radius: 12px; }"
                                         " QListWidget::item:selected { background: #BBDEFB; }"
                                         " QFrame[rolle=\"karte\"] { background: white; border-radius: 12px; }"));
    _leer = new QLabel(QStringLiteral("Keine Supermärkte vorhanden"), _ansicht);
    _leer->setObjectName(QStringLiteral("keine_supermaerkte"));
    _leer->setTextFormat(Qt::PlainText);
    _leer->setAlignment(Qt::AlignCenter);
    _leer->setStyleSheet(QStringLiteral("color: #757575; font-size: 16px;"));
    _ansicht->addWidget(_liste);
    _ansicht->addWidget(_leer);
    inhalt()->addWidget(_ansicht, 1);

    connect(_liste, &ReihenfolgeListe::verschieben, this, [this](int alt, int neu) {
        // Converts a drop position into the moved row's final index. For alt=1 and neu=3 the
        // result is 2, because the row's own slot disappears; for alt=3 and neu=0 it is 0. The
        // value is set before the state is asked, so it is in place whenever zeichne runs for this
        // change.
        _auswahlNachZeichnen = static_cast<int>(alt < neu ? neu - 1 : neu);
        _state->_reihenfolgeAendern(alt, neu);
    });
    connect(_liste, &ReihenfolgeListe::bearbeiten, this, [this](int zeile) { _state->_supermarktBearbeiten(zeile); });
    connect(_liste, &ReihenfolgeListe::loeschen, this, [this](int zeile) {
        // Delete from the keyboard is ignored when deleting is not possible, matching the disabled
        // menu entry and card button.
        if (_state->loeschenMoeglich())
            _state->_supermarktLoeschen(zeile);
    });
    // These entries follow the list's own two move entries, after a separator.
    _liste->setMenueErgaenzung([this](QMenu& menue, int zeile) {
        QAction* sortieren = menue.addAction(QStringLiteral("Reihenfolge ändern"));
        sortieren->setObjectName(QStringLiteral("sortieren"));
        connect(sortieren, &QAction::triggered, this, [this, zeile] { _state->_kategorieReihenfolgeAendern(zeile); });
        QAction* bearbeiten = menue.addAction(UiUebersetzer::translate(QStringLiteral("bearbeiten")));
        bearbeiten->setObjectName(QStringLiteral("bearbeiten"));
        connect(bearbeiten, &QAction::triggered, this, [this, zeile] { _state->_supermarktBearbeiten(zeile); });
        QAction* loeschen = menue.addAction(UiUebersetzer::translate(QStringLiteral("loeschen")));
        loeschen->setObjectName(QStringLiteral("loeschen"));
        loeschen->setEnabled(_state->loeschenMoeglich());
        connect(loeschen, &QAction::triggered, this, [this, zeile] { _state->_supermarktLoeschen(zeile); });
    });

    // The button is a child of the page but belongs to no layout; resizeEvent places it over the
    // content.
    _hinzufuegen = new QToolButton(this);
    _hinzufuegen->setObjectName(QStringLiteral("hinzufuegen"));
    _hinzufuegen->setFixedSize(56, 56);
    _hinzufuegen->setIconSize(QSize(28, 28));
    _hinzufuegen->setIcon(MaterialIcons::icon(QStringLiteral("add"), Qt::white, 28));
    // As a shortcut, Ctrl+N works while the button's window is active, not only when the button
    // has focus.
    _hinzufuegen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    _hinzufuegen->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 28px; }").arg(blau.name()));
    const QString neuText = UiUebersetzer::translate(QStringLiteral("neuer_supermarkt"));
    _hinzufuegen->setToolTip(neuText + QStringLiteral(" (Ctrl+N)"));
    _hinzufuegen->setAccessibleName(neuText);
    _hinzufuegen->setCursor(Qt::PointingHandCursor);
    auto* schatten = new QGraphicsDropShadowEffect(_hinzufuegen);
    schatten->setBlurRadius(10);
    schatten->setOffset(0, 3);
    schatten->setColor(QColor(0, 0, 0, 90));
    _hinzufuegen->setGraphicsEffect(schatten);
    connect(_hinzufuegen, &QToolButton::clicked, this, [this] { _state->_supermarktHinzufuegen(); });

    // Every change of the state rebuilds all cards through zeichne.
    connect(_state.get(), &SupermaerkteVerwaltungPageState::geaendert, this, &SupermaerkteVerwaltungPage::zeichne);
    zeichne();
    if (_liste->count() > 0)
        _liste->setCurrentRow(0);
    // Focus given to the page passes on to the list, where the keyboard actions are handled.
    setFocusProxy(_liste);
}

SupermaerkteVerwaltungPage::~SupermaerkteVerwaltungPage() = default;

void SupermaerkteVerwaltungPage::resizeEvent(QResizeEvent* event)
{
    Seite::resizeEvent(event);
    // Keeps the add button 16 points from the bottom-right corner at every size; raise keeps it
    // stacked above the list.
    _hinzufuegen->move(width() - _hinzufuegen->width() - 16, height() - _hinzufuegen->height() - 16);
    _hinzufuegen->raise();
}

QWidget* SupermaerkteVerwaltungPage::baueKarte(const Supermarkt& s)
{
    // Created without a parent; setItemWidget in zeichne hands it to the list, which owns it and
    // deletes it when the rows are cleared.
    auto* karte = new QFrame;
    karte->setObjectName(QStringLiteral("karte_") + s.id);
    karte->setProperty("rolle", "karte");
    auto* zeilenLayout = new QHBoxLayout(karte);
    zeilenLayout->setContentsMargins(12, 8, 4, 8);
    zeilenLayout->setSpacing(8);

    auto* kreis = new QLabel(karte);
    kreis->setObjectName(QStringLiteral("badge"));
    kreis->setFixedSize(40, 40);
    kreis->setPixmap(badge(s.farbe, devicePixelRatioF()));
    // The badge has no text of its own, so it is announced by its colour text.
    kreis->setAccessibleName(s.farbe);
    zeilenLayout->addWidget(kreis);

    auto* name = new QLabel(s.name, karte);
    name->setObjectName(QStringLiteral("name"));
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #212121;"));
    name->setMinimumWidth(40);
    zeilenLayout->addWidget(name, 1);

    auto* griff = new QLabel(karte);
    griff->setObjectName(QStringLiteral("griff"));
    griff->setPixmap(MaterialIcons::icon(QStringLiteral("drag_handle"), QColor(0x9E, 0x9E, 0x9E), 22)
                         .pixmap(QSize(22, 22), devicePixelRatioF()));
    // The handle has only a tooltip; kartenTeile uses that tooltip as its name for screen readers.
    griff->setToolTip(QStringLiteral("Ziehen zum Verschieben (Alt+↑/Alt+↓)"));
    zeilenLayout->addWidget(griff);

    const QColor grau(0x61, 0x61, 0x61);
    QToolButton* sortieren = kartenKnopf(karte, QStringLiteral("sortieren"), QStringLiteral("sort"), grau,
                                         QStringLiteral("Reihenfolge ändern"));
    QToolButton* bearbeiten = kartenKnopf(karte, QStringLiteral("bearbeiten"), QStringLiteral("edit"), grau,
                                          UiUebersetzer::translate(QStringLiteral("supermarkt_bearbeiten")));
    QToolButton* loeschen = kartenKnopf(karte, QStringLiteral("loeschen"), QStringLiteral("delete"),
                                        _state->loeschenMoeglich() ? DialogFarben::rot : DialogFarben::hellGrau,
                                        UiUebersetzer::translate(QStringLiteral("supermarkt_loeschen")));
    loeschen->setEnabled(_state->loeschenMoeglich());
    // The buttons act on the supermarket of their card (found by id: the list may have moved).
    const QString id = s.id;
    // The id is looked up at click time rather than at build time, because the row number can
    // differ after moves; the result is -1 when the id is no longer in the list.
    const auto index = [this, id]() -> qsizetype {
        const QList<Supermarkt>& liste = _state->supermaerkte();
        for (qsizetype i = 0; i < liste.size(); ++i)
            if (liste[i].id == id)
                return i;
        return -1;
    };
    connect(sortieren, &QToolButton::clicked, this, [this, index] { _state->_kategorieReihenfolgeAendern(index()); });
    connect(bearbeiten, &QToolButton::clicked, this, [this, index] { _state->_supermarktBearbeiten(index()); });
    connect(loeschen, &QToolButton::clicked, this, [this, index] { _state->_supermarktLoeschen(index()); });
    zeilenLayout->addWidget(sortieren);
    zeilenLayout->addWidget(bearbeiten);
    zeilenLayout->addWidget(loeschen);
    return karte;
}

QList<KartenTeil> SupermaerkteVerwaltungPage::kartenTeile(const QModelIndex& index) const
{
    QList<KartenTeil> teile;
    // A row without a card widget, or a card without a layout, gives no parts.
    QWidget* karte = _liste->indexWidget(index);
    if (!karte || !karte->layout())
        return teile;
    for (int i = 0; i < karte->layout()->count(); ++i) {
        // Layout items that are not widgets, and hidden widgets, are skipped.
        QWidget* w = karte->layout()->itemAt(i)->widget();
        QAccessibleInterface* zugang = w && !w->isHidden() ? QAccessible::queryAccessibleInterface(w) : nullptr;
        if (!zugang)
            continue;
        // Named as the widget is named, or with its tooltip (the handle).
        QString name = zugang->text(QAccessible::Name);
        if (name.isEmpty())
            name = w->toolTip();
        std::function<void()> druecken;
        // Only buttons get a press action; the QPointer makes that action do nothing once a
        // rebuild has destroyed the card.
        if (auto* knopf = qobject_cast<QAbstractButton*>(w))
            druecken = [knopf = QPointer<QAbstractButton>(knopf)] {
                if (knopf)
                    knopf->click();
            };
        // The rectangle is given in the viewport's coordinates, where the row's card is drawn.
        teile.append({zugang->role(), name, QRect(w->mapTo(_liste->viewport(), QPoint(0, 0)), w->size()), w->isEnabled(),
                      std::move(druecken)});
    }
    return teile;
}

void SupermaerkteVerwaltungPage::zeichne()
{
    // A pending selection from a move takes precedence over the current row; it is reset at once
    // so that it applies to this rebuild only.
    const int vorher = _auswahlNachZeichnen >= 0 ? _auswahlNachZeichnen : _liste->currentRow();
    _auswahlNachZeichnen = -1;
    // Clearing the list deletes the card widgets; focus is put back afterwards only if the list
    // had it before.
    const bool hatteFokus = _liste->hasFocus();
    _liste->clear();
    const QList<Supermarkt>& liste = _state->supermaerkte();
    for (qsizetype i = 0; i < liste.size(); ++i) {
        const Supermarkt& s = liste[i];
        auto* eintrag = new QListWidgetItem(_liste);
        // The row carries the name for accessibility and the id as user data; its visible content
        // is the card widget.
        eintrag->setData(Qt::AccessibleTextRole, s.name);
        eintrag->setData(Qt::UserRole, s.id);
        // The flags leave out ItemIsEditable, so the view never starts editing a row's text.
        eintrag->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        QWidget* karte = baueKarte(s);
        // Only the height of 64 matters; the view gives the row its full width.
        eintrag->setSizeHint(QSize(0, 64));
        _liste->setItemWidget(eintrag, karte);
    }
    _ansicht->setCurrentWidget(liste.isEmpty() ? static_cast<QWidget*>(_leer) : _liste);
    if (!liste.isEmpty())
        _liste->setCurrentRow(std::clamp(vorher, 0, static_cast<int>(liste.size()) - 1));
    if (hatteFokus)
        _liste->setFocus();
}

void SupermaerkteVerwaltungPage::zeigeHilfe()
{
    // Always the German texts.
    korbly::zeigeHilfe(this, hilfeTitel(HilfeSeite::supermaerkteVerwalten), hilfeEintraege(HilfeSeite::supermaerkteVerwalten),
                       QStringLiteral("de"));
}

} // namespace korbly
