/*
 * Implements the article search page: a search field with a clear action and name suggestions, a
 * hit count, and a stacked area showing either the hit list or a centred "no hits" label. Each
 * edit of the field writes the text into ArtikelSucheState. neuZeichnen then copies the state's
 * filtered items into SucheTrefferModell, which the views and the delegate read by row. Clicks,
 * Enter, Delete and the context menu map a row back to that hit list and call the state's tap,
 * colour or remove action. The delegate paints each row and finds hits on the colour and remove
 * buttons from the same fixed rectangles it draws them in. GuiArtikelSuchePrompts answers the
 * state's questions: a count in a 1–999 stepper dialog, and a colour through the main page's
 * dialog.
 */
#include "gui/seiten/artikel_suche_page.h"

#include "core/platform/notifier.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/dialoge/dialog_basis.h"
#include "gui/dialoge/main_page_dialoge.h"
#include "gui/material_icons.h"
#include "gui/widgets/namens_vorschlag_popup.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace korbly {

namespace {

// Looks up the interface text for a Latin-1 key through UiUebersetzer.
QString t(const char* key)
{
    return UiUebersetzer::translate(QString::fromLatin1(key));
}

// Grey marks hits already in the shopping list, together with the green check icon.
const QColor grau{0x9E, 0x9E, 0x9E};
const QColor gruen{0x43, 0xA0, 0x47};

} // namespace

// ---- Model ----

void SucheTrefferModell::setTreffer(QList<SucheItem> treffer)
{
    // The begin/end reset pair tells attached views that every row is invalid, so they never read
    // the old count against the new list.
    beginResetModel();
    _treffer = std::move(treffer);
    endResetModel();
}

int SucheTrefferModell::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows, and any valid parent reports zero.
    return parent.isValid() ? 0 : static_cast<int>(_treffer.size());
}

QVariant SucheTrefferModell::data(const QModelIndex& index, int role) const
{
    // Guards against indexes left over from an earlier, longer hit list.
    if (!index.isValid() || index.row() >= _treffer.size())
        return {};
    const SucheItem& s = _treffer[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return s.anzeigename;
    case Qt::AccessibleTextRole:
        // Screen readers hear the name, the category and, for items already in the list, a note
        // saying so, for example "Milch, Milchprodukte, in der Einkaufsliste".
        return s.anzeigename + QStringLiteral(", ") + s.kategorieAnzeigename
               + (s.istInListe ? QStringLiteral(", in der Einkaufsliste") : QString());
    case Qt::ToolTipRole:
        // The category is the default tooltip; helpEvent replaces it over the two buttons.
        return s.kategorieAnzeigename;
    default:
        return {};
    }
}

// ---- Delegate ----

QRect SucheTrefferDelegate::farbKnopf(const QRect& zeile)
{
    // A 40×40 square, vertically centred. For a row from x 0 to 399 that is 64 high, it covers x
    // 303 to 342 and y top+12 to top+51.
    return {zeile.right() - 96, zeile.top() + (zeile.height() - 40) / 2, 40, 40};
}

QRect SucheTrefferDelegate::entfernenKnopf(const QRect& zeile)
{
    // Same size and height as the colour button. In the 0–399 example it covers x 347 to 386: a
    // 4-pixel gap after the colour button and 13 pixels before the row edge.
    return {zeile.right() - 52, zeile.top() + (zeile.height() - 40) / 2, 40, 40};
}

QSize SucheTrefferDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Every row gets the same height, which matches setUniformItemSizes on the list.
    return {option.rect.width(), zeilenHoehe};
}

void SucheTrefferDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* modell = qobject_cast<const SucheTrefferModell*>(index.model());
    // The delegate reads the SucheItem directly from the model. With another model or a stale row
    // it paints nothing.
    if (!modell || index.row() >= modell->treffer().size())
        return;
    const SucheItem& s = modell->treffer()[index.row()];
    const QRect r = option.rect;
    // save and restore keep this row's font, pen and hints from leaking into the next row's
    // painting.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Only items with an article that has a stored colour get a tinted background.
    if (s.artikel && s.artikel->farbe) {
        // A colour text that is no "#RRGGBB" shows black.
        QColor c = farbeAusText(*s.artikel->farbe, Qt::black);
        // Half opacity keeps the texts on top readable.
        c.setAlphaF(0.5);
        p->fillRect(r, c);
    }
    // A faint dark overlay shows hover. It relies on mouse tracking being switched on for the
    // list.
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(r, QColor(0, 0, 0, 12));
    // The 2-pixel focus frame is inset by one pixel so the view does not clip its outer half.
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(QColor(0x19, 0x76, 0xD2), 2));
        p->drawRect(r.adjusted(1, 1, -1, -1));
    }
    // Leading icon.
    const QIcon icon = s.istInListe ? MaterialIcons::icon(QStringLiteral("check_circle"), gruen, 28)
                                    : MaterialIcons::icon(QStringLiteral("shopping_cart"), grau, 28);
    // The 28-pixel icon sits 16 pixels from the left edge, vertically centred.
    icon.paint(p, QRect(r.left() + 16, r.top() + (r.height() - 28) / 2, 28, 28));
    // Texts.
    const int textLinks = r.left() + 60;
    // With an article, the texts stop 8 pixels before the colour button; without one, 16 pixels
    // before the row edge.
    const int textRechts = s.artikel ? farbKnopf(r).left() - 8 : r.right() - 16;
    QFont titelSchrift = option.font;
    // The name is 10% larger than the row font and struck through once it is in the list.
    titelSchrift.setPointSizeF(option.font.pointSizeF() * 1.1);
    titelSchrift.setStrikeOut(s.istInListe);
    p->setFont(titelSchrift);
    p->setPen(s.istInListe ? grau : QColor(0x21, 0x21, 0x21));
    // The name fills the upper half, starting 10 pixels below the top, and the category fills the
    // lower half.
    const QRect titelRechteck(textLinks, r.top() + 10, textRechts - textLinks, r.height() / 2 - 8);
    p->drawText(titelRechteck, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(titelSchrift).elidedText(s.anzeigename, Qt::ElideRight, titelRechteck.width()));
    QFont klein = option.font;
    klein.setPointSizeF(option.font.pointSizeF() * 0.9);
    p->setFont(klein);
    p->setPen(QColor(0x61, 0x61, 0x61));
    const QRect unterRechteck(textLinks, r.top() + r.height() / 2 + 2, textRechts - textLinks, r.height() / 2 - 12);
    p->drawText(unterRechteck, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(klein).elidedText(s.kategorieAnzeigename, Qt::ElideRight, unterRechteck.width()));
    // Buttons.
    if (s.artikel) {
        // The colour button shows a fill icon in the article's own colour, or a light grey palette
        // when it has none.
        const QIcon farbIcon = s.artikel->farbe
                                   ? MaterialIcons::icon(QStringLiteral("format_color_fill"), farbeAusText(*s.artikel->farbe, Qt::black))
                                   : MaterialIcons::icon(QStringLiteral("palette"), QColor(0xBD, 0xBD, 0xBD));
        farbIcon.paint(p, farbKnopf(r).adjusted(8, 8, -8, -8));
        MaterialIcons::icon(QStringLiteral("delete_outline"), QColor(0x61, 0x61, 0x61))
            .paint(p, entfernenKnopf(r).adjusted(8, 8, -8, -8));
    }
    p->setPen(QColor(0xEE, 0xEE, 0xEE));
    // A separator runs under each row from the text column to the right edge.
    p->drawLine(r.left() + 60, r.bottom(), r.right(), r.bottom());
    p->restore();
}

bool SucheTrefferDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    const auto* modell = qobject_cast<const SucheTrefferModell*>(model);
    // For a foreign model or a stale row, the event is left to the view.
    if (!modell || index.row() >= modell->treffer().size())
        return false;
    // Only the release is handled. Presses return false, so the view still sets selection and
    // focus.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* maus = static_cast<QMouseEvent*>(event);
        // Other buttons pass through, so a right-click still reaches the context menu.
        if (maus->button() != Qt::LeftButton)
            return false;
        const QPoint pos = maus->position().toPoint();
        // Rows without an article have no buttons, so any click on them counts as a tap.
        const bool mitArtikel = modell->treffer()[index.row()].artikel.has_value();
        if (mitArtikel && farbKnopf(option.rect).contains(pos))
            Q_EMIT farbeGeklickt(index.row());
        else if (mitArtikel && entfernenKnopf(option.rect).contains(pos))
            Q_EMIT entfernenGeklickt(index.row());
        else
            Q_EMIT angetippt(index.row());
        // Consuming the release keeps the view from also reacting to it.
        return true;
    }
    return false;
}

bool SucheTrefferDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    const auto* modell = qobject_cast<const SucheTrefferModell*>(index.model());
    // A button tooltip appears only on article rows over one of the two buttons. Elsewhere the
    // base class shows the category from ToolTipRole.
    if (event->type() == QEvent::ToolTip && modell && index.row() < modell->treffer().size()
        && modell->treffer()[index.row()].artikel) {
        QString text;
        if (farbKnopf(option.rect).contains(event->pos()))
            text = QStringLiteral("Farbe ändern");
        else if (entfernenKnopf(option.rect).contains(event->pos()))
            text = QStringLiteral("Aus Einkaufsliste entfernen");
        if (!text.isEmpty()) {
            QToolTip::showText(event->globalPos(), text, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// ---- Page ----

ArtikelSuchePage::ArtikelSuchePage(ArtikelSucheKontext kontext, Notifier& notifier, QWidget* parent)
    : Seite(t("artikel_suchen"), QColor(0x19, 0x76, 0xD2), parent)
    , _prompts(std::make_unique<GuiArtikelSuchePrompts>(this))
{
    setObjectName(QStringLiteral("artikel_suche_seite"));
    // _state is built in the body, after _prompts already exists, and gets it and the notifier as
    // raw pointers.
    _state = std::make_unique<ArtikelSucheState>(std::move(kontext), _prompts.get(), &notifier);
    // The state closes the page itself, for example after a tap that finishes the search.
    _state->schliessen = [this] { schliessen(); };
    _state->neuZeichnen = [this] {
        // The lists changed: the suggestions are built anew.
        if (_vorschlaege)
            _vorschlaege->veraltet();
        neuZeichnen();
    };

    auto* kopf = new QWidget(this);
    auto* kopfLayout = new QVBoxLayout(kopf);
    kopfLayout->setContentsMargins(16, 12, 16, 4);
    kopfLayout->setSpacing(6);
    _suchFeld = new QLineEdit(kopf);
    _suchFeld->setObjectName(QStringLiteral("suche_feld"));
    _suchFeld->setAccessibleName(QStringLiteral("Artikel suchen"));
    _suchFeld->setPlaceholderText(QStringLiteral("Artikel suchen..."));
    _suchFeld->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #B0B4BA; border-radius: 24px;"
                                            " padding: 10px 12px; background: white; font-size: 15px; }"
                                            " QLineEdit:focus { border: 2px solid #1976D2; padding: 9px 11px; }"));
    _suchFeld->addAction(MaterialIcons::icon(QStringLiteral("search"), QColor(0x61, 0x61, 0x61)),
                         QLineEdit::LeadingPosition);
    // The clear action is kept so it can be shown only while the field holds text.
    _leeren = _suchFeld->addAction(MaterialIcons::icon(QStringLiteral("clear"), QColor(0x61, 0x61, 0x61)),
                                   QLineEdit::TrailingPosition);
    _leeren->setObjectName(QStringLiteral("suche_leeren"));
    _leeren->setToolTip(QStringLiteral("Suche leeren"));
    _leeren->setVisible(false);
    // Clearing emits textChanged, which empties suchtext and hides the action again.
    connect(_leeren, &QAction::triggered, _suchFeld, &QLineEdit::clear);
    // Every edit updates the state's text and refilters at once.
    connect(_suchFeld, &QLineEdit::textChanged, this, [this](const QString& text) {
        _state->suchtext = text;
        _leeren->setVisible(!text.isEmpty());
        neuZeichnen();
    });
    kopfLayout->addWidget(_suchFeld);
    // The suggestions are fetched from the state on demand, so they reflect the current lists.
    _vorschlaege = new NamensVorschlagPopup(_suchFeld, [this] { return _state->_namensVorschlaege(); });
    _anzahl = new QLabel(kopf);
    _anzahl->setObjectName(QStringLiteral("treffer_anzahl"));
    // Plain text keeps the count from ever being read as markup.
    _anzahl->setTextFormat(Qt::PlainText);
    _anzahl->setStyleSheet(QStringLiteral("color: #757575; padding-left: 6px;"));
    kopfLayout->addWidget(_anzahl);
    inhalt()->addWidget(kopf);

    _ansicht = new QStackedWidget(this);
    _modell = new SucheTrefferModell(this);
    _delegate = new SucheTrefferDelegate(this);
    _liste = new QListView(_ansicht);
    _liste->setObjectName(QStringLiteral("treffer_liste"));
    _liste->setAccessibleName(QStringLiteral("Treffer"));
    _liste->setModel(_modell);
    _liste->setItemDelegate(_delegate);
    _liste->setFrameShape(QFrame::NoFrame);
    // Uniform sizes let the view use the first row's height for all rows instead of measuring each
    // one.
    _liste->setUniformItemSizes(true);
    // Mouse tracking feeds the delegate the hover state for its highlight.
    _liste->setMouseTracking(true);
    _liste->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Right-clicks go to zeigeKontextMenue, which the delegate's left-button-only handling leaves
    // free.
    _liste->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(_liste, &QListView::customContextMenuRequested, this, &ArtikelSuchePage::zeigeKontextMenue);
    // Enter on the focused row acts as a click (mouse clicks are answered by the delegate).
    auto* antippen = new QAction(_liste);
    antippen->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // As a widget shortcut, Enter fires only while the list has focus, so Enter in the search
    // field is not taken.
    antippen->setShortcutContext(Qt::WidgetShortcut);
    connect(antippen, &QAction::triggered, this, [this] {
        const QModelIndex i = _liste->currentIndex();
        // The row is checked against treffer() because the hit list may have been replaced since
        // the index was set.
        if (i.isValid() && i.row() < treffer().size())
            _state->_antippen(treffer()[i.row()]);
    });
    _liste->addAction(antippen);
    connect(_delegate, &SucheTrefferDelegate::angetippt, this, [this](int zeile) {
        // The delegate's row is checked again against the current hits before use.
        if (zeile < treffer().size())
            _state->_antippen(treffer()[zeile]);
    });
    connect(_delegate, &SucheTrefferDelegate::farbeGeklickt, this, [this](int zeile) {
        // Only article rows can change colour. The check repeats the delegate's condition in case
        // the hits changed in between.
        if (zeile < treffer().size() && treffer()[zeile].artikel)
            _state->_farbeAendern(*treffer()[zeile].artikel);
    });
    connect(_delegate, &SucheTrefferDelegate::entfernenGeklickt, this, [this](int zeile) {
        if (zeile < treffer().size())
            _state->_entfernen(treffer()[zeile]);
    });
    auto* entfernen = new QAction(_liste);
    // Delete on the focused row removes it, as its delete button does.
    entfernen->setShortcut(QKeySequence::Delete);
    entfernen->setShortcutContext(Qt::WidgetShortcut);
    connect(entfernen, &QAction::triggered, this, [this] {
        const QModelIndex i = _liste->currentIndex();
        if (i.isValid() && i.row() < treffer().size())
            _state->_entfernen(treffer()[i.row()]);
    });
    _liste->addAction(entfernen);
    _ansicht->addWidget(_liste);
    _keineTreffer = new QLabel(_ansicht);
    _keineTreffer->setObjectName(QStringLiteral("keine_treffer"));
    _keineTreffer->setTextFormat(Qt::PlainText);
    _keineTreffer->setAlignment(Qt::AlignCenter);
    _keineTreffer->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: 16px;"));
    _ansicht->addWidget(_keineTreffer);
    // Stretch 1 gives the list area all the height left below the header.
    inhalt()->addWidget(_ansicht, 1);

    // Down from the search field moves into the hits.
    auto* runter = new QAction(_suchFeld);
    // Down in the field moves into the list. Only when no row is current is the first one
    // selected; otherwise the earlier position is kept.
    runter->setShortcut(QKeySequence(Qt::Key_Down));
    runter->setShortcutContext(Qt::WidgetShortcut);
    connect(runter, &QAction::triggered, this, [this] {
        if (_modell->rowCount() > 0) {
            _liste->setFocus();
            if (!_liste->currentIndex().isValid())
                _liste->setCurrentIndex(_modell->index(0));
        }
    });
    _suchFeld->addAction(runter);
    // Focusing the page focuses the search field.
    setFocusProxy(_suchFeld);
    // The first fill, so the count and the empty label are right before any typing.
    neuZeichnen();
}

ArtikelSuchePage::~ArtikelSuchePage() = default;

QRect ArtikelSuchePage::zeilenRechteck(int zeile) const
{
    // The row's rectangle in viewport coordinates, or an empty one for a row outside the model.
    return _liste->visualRect(_modell->index(zeile));
}

void ArtikelSuchePage::neuZeichnen()
{
    // The row number is read before the reset, which invalidates the current index.
    const int aktuelleZeile = _liste->currentIndex().row();
    _modell->setTreffer(_state->_gefilterteArtikel());
    const int n = _modell->rowCount();
    // For example "3 Artikel"; the count comes from the refilled model.
    _anzahl->setText(QString::number(n) + QStringLiteral(" Artikel"));
    if (n == 0) {
        // An empty search means there are no articles at all; otherwise the text matched nothing.
        _keineTreffer->setText(_state->suchtext.isEmpty() ? QStringLiteral("Keine Artikel vorhanden")
                                                          : QStringLiteral("Keine Artikel gefunden"));
        _ansicht->setCurrentWidget(_keineTreffer);
    } else {
        _ansicht->setCurrentWidget(_liste);
        // Keeps the cursor at the same row number, clamped to the last row: row 5 with 3 hits
        // becomes row 2. With no current row (-1), none is set.
        if (aktuelleZeile >= 0)
            _liste->setCurrentIndex(_modell->index(std::min(aktuelleZeile, n - 1)));
    }
}

void ArtikelSuchePage::zeigeKontextMenue(const QPoint& pos)
{
    QModelIndex i = _liste->indexAt(pos);
    // When the menu is opened by keyboard, the position may miss every row, so the current row is
    // used instead.
    if (!i.isValid())
        i = _liste->currentIndex();
    // The menu is offered only for article rows.
    if (!i.isValid() || i.row() >= treffer().size() || !treffer()[i.row()].artikel)
        return;
    // The item is copied because exec runs a nested event loop, during which neuZeichnen may
    // replace the hit list.
    const SucheItem item = treffer()[i.row()];
    QMenu menue(this);
    QAction* farbe = menue.addAction(MaterialIcons::icon(QStringLiteral("palette")), QStringLiteral("Farbe ändern"));
    QAction* entfernen = menue.addAction(MaterialIcons::icon(QStringLiteral("delete_outline")),
                                         QStringLiteral("Aus Einkaufsliste entfernen"));
    // The page can be destroyed while the menu is open. The guard keeps _state from being used
    // after that.
    QPointer<ArtikelSuchePage> self(this);
    const QPoint ort = _liste->viewport()->mapToGlobal(pos);
    QAction* gewaehlt = menue.exec(ort);
    if (!self)
        return;
    if (gewaehlt == farbe)
        _state->_farbeAendern(*item.artikel);
    else if (gewaehlt == entfernen)
        _state->_entfernen(item);
}

// ---- Prompts ----

GuiArtikelSuchePrompts::GuiArtikelSuchePrompts(QWidget* parent)
    : _parent(parent)
{
}

// Asks how many of an item to add: a stepper starting at 1, limited to 1–999. Returns the number
// on "Hinzufügen", or nothing otherwise.
QCoro::Task<std::optional<qint64>> GuiArtikelSuchePrompts::waehleAnzahl()
{
    auto* d = new OverlayDialog(_parent, OverlayDialog::Lage::mitte, true);
    d->setObjectName(QStringLiteral("anzahl_dialog"));
    d->setAccessibleName(t("artikel_hinzufuegen"));
    d->setKartenBreite(340);
    QFrame* karte = d->karte();
    d->karteLayout()->addWidget(titelLabel(t("artikel_hinzufuegen"), karte));
    d->karteLayout()->addWidget(textLabel(t("anzahl"), karte));
    auto* zeile = new QHBoxLayout;
    auto* minus = new QToolButton(karte);
    minus->setObjectName(QStringLiteral("anzahl_minus"));
    minus->setAccessibleName(QStringLiteral("Weniger"));
    minus->setIcon(MaterialIcons::icon(QStringLiteral("remove"), QColor(0x19, 0x76, 0xD2), 28));
    minus->setIconSize(QSize(28, 28));
    minus->setAutoRaise(true);
    auto* wert = new QLabel(QStringLiteral("1"), karte);
    wert->setObjectName(QStringLiteral("anzahl_wert"));
    wert->setAlignment(Qt::AlignCenter);
    wert->setMinimumWidth(90);
    wert->setStyleSheet(QStringLiteral("font-size: 32px; font-weight: bold;"));
    auto* plus = new QToolButton(karte);
    plus->setObjectName(QStringLiteral("anzahl_plus"));
    plus->setAccessibleName(QStringLiteral("Mehr"));
    plus->setIcon(MaterialIcons::icon(QStringLiteral("add"), QColor(0x19, 0x76, 0xD2), 28));
    plus->setIconSize(QSize(28, 28));
    plus->setAutoRaise(true);
    zeile->addStretch(1);
    zeile->addWidget(minus);
    zeile->addWidget(wert);
    zeile->addWidget(plus);
    zeile->addStretch(1);
    d->karteLayout()->addLayout(zeile);
    // The count sits in a shared_ptr. Each by-value lambda copies the pointer, so every button and
    // the final return see one value.
    auto anzahl = std::make_shared<qint64>(1);
    const auto zeichne = [=] {
        wert->setText(QString::number(*anzahl));
        wert->setAccessibleName(wert->text());
        // The buttons disable at the ends of 1–999, and their handlers check the limit again.
        minus->setEnabled(*anzahl > 1);
        plus->setEnabled(*anzahl < 999);
    };
    zeichne();
    QObject::connect(minus, &QToolButton::clicked, d, [=] {
        if (*anzahl > 1)
            --*anzahl;
        zeichne();
    });
    QObject::connect(plus, &QToolButton::clicked, d, [=] {
        if (*anzahl < 999)
            ++*anzahl;
        zeichne();
    });
    // The keyboard: + and - (also the arrow keys) change the count.
    for (const auto& [taste, knopf] : {std::pair{QKeySequence(Qt::Key_Plus), plus}, std::pair{QKeySequence(Qt::Key_Up), plus},
                                       std::pair{QKeySequence(Qt::Key_Minus), minus}, std::pair{QKeySequence(Qt::Key_Down), minus}}) {
        auto* aktion = new QAction(d);
        aktion->setShortcut(taste);
        QObject::connect(aktion, &QAction::triggered, knopf, &QToolButton::click);
        d->addAction(aktion);
    }
    QPushButton* abbrechen = textKnopf(t("abbrechen"), QStringLiteral("abbrechen"), karte);
    QPushButton* hinzufuegen = gefuellterKnopf(t("hinzufuegen"), QStringLiteral("hinzufuegen"), DialogFarben::primaer, karte);
    // As the default button, "Hinzufügen" also answers Enter in the dialog.
    hinzufuegen->setDefault(true);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(hinzufuegen, &QPushButton::clicked, d, &QDialog::accept);
    d->karteLayout()->addLayout(knopfZeile({abbrechen, hinzufuegen}));
    // Any outcome other than Accepted, including the cancel button, yields no count.
    const int code = co_await oeffneUndWarte(d);
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    // The count at the moment of acceptance, always within 1–999.
    co_return *anzahl;
}

QCoro::Task<std::optional<FarbWahl>> GuiArtikelSuchePrompts::waehleFarbe(std::optional<QString> aktuelleFarbe)
{
    // Reuses the main page's colour choice with the same parent window and passes its answer
    // through unchanged.
    GuiMainPagePrompts dialoge(_parent);
    const std::optional<FarbWahl> wahl = co_await dialoge.waehleFarbe(aktuelleFarbe);
    co_return wahl;
}

} // namespace korbly
