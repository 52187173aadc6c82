/*
 * Draws and drives one category block of the shopping list as a card: a header button with the
 * icon, name, count badge, subtotal and edit and delete buttons, then a body with product chips,
 * the list of open rows and a foldable list of done rows. Data arrive through setDaten (all rows
 * rebuilt, old rows reused by id), setDatenTeilweise (only as many rows as fit a height, the rest
 * built later by fuelleWeiter, vervollstaendigen or the first user input caught in eventFilter)
 * and aktualisiereArtikel (one article). After each of these the counts in `zaehlung` are renewed,
 * then the header, the chips and the visible parts, in that order. Clicks on painted row controls
 * come back as bereichAusgeloest and leave the block as signals carrying the article id.
 */
#include "gui/hauptseite/kategorie_section.h"

#include "core/text/ui_uebersetzer.h"
#include "gui/dialoge/anzahl_auswahl.h"
#include "gui/dialoge/vollbild_foto.h"
#include "gui/hauptseite/kategorie_section_chips.h"
#include "gui/hauptseite/artikel_liste.h"
#include "gui/material_icons.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace korbly {

namespace {

// Used when the data carry no valid colour, and as the colour before any data arrive.
const QColor standardFarbe {0x19, 0x76, 0xD2};
// Shared by the shadow, the card and the clip path in paintEvent so all their corners line up.
constexpr int kartenRadius = 12;

// The icon of a category without a chosen one, by its display name in German or Polish.
const QHash<QString, QString>& iconTabelle()
{
    // Filled once, on the first call. Both names of a pair map to the same icon, so the lookup
    // works whichever of the two languages the display name is in.
    static const QHash<QString, QString> tabelle = [] {
        QHash<QString, QString> t;
        const auto eintrag = [&t](const char* de, const char* pl, const char* icon) {
            t.insert(QString::fromUtf8(de), QString::fromLatin1(icon));
            t.insert(QString::fromUtf8(pl), QString::fromLatin1(icon));
        };
        eintrag("Obst & Gemüse", "Owoce i warzywa", "apple");
        eintrag("Milchprodukte", "Nabiał", "egg");
        eintrag("Fleisch & Fisch", "Mięso i ryby", "restaurant");
        eintrag("Backwaren", "Wyroby piekarnicze", "bakery_dining");
        eintrag("Getränke", "Napoje", "local_drink");
        eintrag("Snacks", "Przekąski", "cookie");
        eintrag("Tiefkühl", "Mrożonki", "ac_unit");
        eintrag("Konserven", "Konserwy", "inventory_2");
        eintrag("Süßigkeiten", "Słodycze", "cake");
        eintrag("Haushalt", "Gospodarstwo domowe", "home");
        eintrag("Kosmetik & Pflege", "Kosmetyki i pielęgnacja", "spa");
        return t;
    }();
    return tabelle;
}

// A code point chosen on the category wins; otherwise the display name is looked up, with
// "shopping_bag" for names not in the table. If MaterialIcons knows no code point for the name,
// the answer is 0.
char32_t iconZeichenFuer(const Kategorie& kategorie, const QString& anzeigeName)
{
    if (kategorie.iconCodePoint)
        return static_cast<char32_t>(*kategorie.iconCodePoint);
    const QString name = iconTabelle().value(anzeigeName, QStringLiteral("shopping_bag"));
    return MaterialIcons::codePoint(name).value_or(U'\0');
}

// A label that shortens its plain text with "…" when it gets too narrow.
class KurzLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    // The pen of the painted text; farbeSetzen sets it to the category colour.
    QColor farbe {0x21, 0x21, 0x21};

    // The layout may squeeze the label down to 48 px, or to its text width if that is smaller;
    // below its full width paintEvent then elides. The height stays the one QLabel asks for.
    QSize minimumSizeHint() const override
    {
        return {std::min(48, sizeHint().width()), QLabel::minimumSizeHint().height()};
    }

protected:
    // The text is painted here rather than by QLabel so that text() keeps the full name, which the
    // tooltip and the accessible name use, while only the drawn string is cut with "…".
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(farbe);
        const QRect r = contentsRect();
        p.drawText(r, static_cast<int>(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};

// The block's header: one button (click or Space folds the block) that holds the icon, the name,
// the badge, the subtotal and the two category buttons.
class KopfZeile final : public QAbstractButton
{
public:
    // Tab focus only, so the ring in paintEvent shows up when the header is reached by keyboard,
    // not after a mouse click.
    explicit KopfZeile(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

    QColor fokusFarbe = standardFarbe;

protected:
    // Paints nothing but the focus ring: the header tint is drawn by KategorieSection::paintEvent
    // and the child widgets paint themselves.
    void paintEvent(QPaintEvent*) override
    {
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(fokusFarbe, 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 8, 8);
    }
};

// Transparent for the mouse, so a click on the label reaches the header button beneath it and
// folds the block.
QLabel* klartextLabel(QWidget* parent, const QString& objectName)
{
    auto* l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// The 34 px square with a 17 px border radius makes the hover and pressed backgrounds round around
// the 20 px icon.
QToolButton* iconKnopf(QWidget* parent, const QString& objectName, const QString& icon, const QColor& farbe)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setIcon(MaterialIcons::icon(icon, farbe, 20));
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(34, 34);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 17px; background: transparent; }"
                                    "QToolButton:hover { background: rgba(0, 0, 0, 0.07); }"
                                    "QToolButton:pressed { background: rgba(0, 0, 0, 0.14); }"
                                    "QToolButton:focus { border: 2px solid rgba(0, 0, 0, 0.35); }"));
    return b;
}

} // namespace

// All state of the block; the public methods forward to it, and `q` points back to the block it
// belongs to.
struct KategorieSection::Private
{
    KategorieSection* q;
    KategorieSectionDaten daten;
    QColor farbe = standardFarbe;
    QString anzeigeName;
    // Folds the whole body; `erledigtOffen` folds only the done list under its own header and
    // starts closed.
    bool aufgeklappt = true;
    bool erledigtOffen = false;
    // Kept across setDaten so a row opened by the user stays open when new data arrive; trimmed
    // there to the articles still shown.
    QSet<QString> offeneZeilen; // ids of rows whose controls are open
    // Rows are built in article order, so every article at an index of at least this value has no
    // row in either list yet.
    qsizetype gebaut = 0; // the first this many articles of `daten.artikel` have their rows

    KopfZeile* kopf = nullptr;
    QLabel* icon = nullptr;
    KurzLabel* name = nullptr;
    QLabel* badge = nullptr;
    QLabel* summe = nullptr;
    QToolButton* bearbeitenKnopf = nullptr;
    QToolButton* loeschenKnopf = nullptr;
    QWidget* koerper = nullptr;
    QWidget* chipsBereich = nullptr;
    FlussLayout* chipsLayout = nullptr;
    QList<ProduktChip*> chips;
    QList<QPair<QString, QString>> chipProdukte; // (stored name, display name) in chip order
    bool chipsSichtbar = false;
    ArtikelListe* offeneListe = nullptr;
    QFrame* trenner = nullptr;
    QToolButton* erledigtKopf = nullptr;
    ArtikelListe* erledigteListe = nullptr;
    // The last drawn icon and its colour, so kopfAktualisieren renders the pixmap only when one of
    // them changes.
    char32_t iconZeichen = 0;
    QColor iconFarbe;
    QIcon zuIcon, aufIcon; // the done header's chevron, closed and open

    ArtikelListe* liste(ZeilenArt art) const { return art == ZeilenArt::offen ? offeneListe : erledigteListe; }
    ArtikelModell* modell(ZeilenArt art) const { return liste(art)->modell(); }

    // No group for a done article while only open ones are shown: such an article gets no row and
    // is not counted.
    std::optional<ZeilenArt> gruppe(const RavivavIvez& a) const
    {
        if (a.istErledigt && daten.nurNichtErledigte)
            return std::nullopt;
        return a.istErledigt ? ZeilenArt::erledigt : ZeilenArt::offen;
    }

    // How many articles each group shows, and their subtotal (open ones first, as the rows are).
    struct Zaehlung
    {
        int offen = 0;
        int erledigt = 0;
        double summe = 0;
    };
    Zaehlung zaehlen() const;
    // Renewed by eingabenUebernehmen and aktualisiereArtikel, before the header and the parts are
    // refreshed from it.
    Zaehlung zaehlung; // of the current data, kept with every change

    void bauen();
    void eingabenUebernehmen(const KategorieSectionDaten& neu);
    // Builds the rows of the next articles, up to `maxAnzahl` articles or until the rows shown
    // reach `maxHoehe` pixels; answers the height of the shown rows built.
    int baueWeiter(qsizetype maxAnzahl, int maxHoehe);
    void farbeSetzen(const QColor& neu);
    void kopfAktualisieren();
    // With `neuAufbauen`, the chips are built again where the products or their display names changed;
    // otherwise only their on-list marks follow the articles.
    void chipsAktualisieren(bool neuAufbauen);
    void chipsBauen();
    void bereicheAktualisieren();
    void bereichAusgeloest(ArtikelListe* liste, const QModelIndex& index, ZeilenBereich bereich);
    void zeileUmschalten(ArtikelListe* liste, int row);
    void anzahlWaehlen(const QString& id, qint64 aktuell);
    void auswahlNachziehen(const QSet<QString>& vorher, const QString& ausser);
};

// Example: an open article at 1.50 × 2 and a done one at 0.99 × 1 give offen 1, erledigt 1, summe
// 3.99; with only open ones shown the done one has no group, giving erledigt 0 and summe 3.00.
// Articles without a price count but add nothing.
KategorieSection::Private::Zaehlung KategorieSection::Private::zaehlen() const
{
    Zaehlung z;
    for (ZeilenArt art : {ZeilenArt::offen, ZeilenArt::erledigt}) {
        for (const RavivavIvez& a : daten.artikel) {
            if (gruppe(a) != art)
                continue;
            ++(art == ZeilenArt::offen ? z.offen : z.erledigt);
            if (a.preis)
                z.summe += *a.preis * static_cast<double>(a.anzahl);
        }
    }
    return z;
}

// A negative `maxAnzahl` counts as 0. Filtered-out articles still advance `gebaut`. Only rows that
// are shown add height: open rows, and done rows while the done list is open. The loop stops after
// the row that reaches the limit, so the answer may pass it: with a limit of 100 and rows of 40
// px, three rows are built and 120 is answered.
int KategorieSection::Private::baueWeiter(qsizetype maxAnzahl, int maxHoehe)
{
    const QList<RavivavIvez>& artikel = daten.artikel;
    const qsizetype ende = std::min(artikel.size(), gebaut + std::max<qsizetype>(0, maxAnzahl));
    // Indexed by the group's int value, the same way setDaten indexes its arrays.
    QList<ArtikelZeile> neu[2];
    int hoehe = 0;
    while (gebaut < ende && hoehe < maxHoehe) {
        const RavivavIvez& a = artikel.at(gebaut++);
        const std::optional<ZeilenArt> art = gruppe(a);
        if (!art)
            continue;
        QList<ArtikelZeile>& zeilen = neu[static_cast<int>(*art)];
        zeilen.append(baueArtikelZeile(a, *art, daten.ausgewaehlteArtikel.contains(a.id), offeneZeilen.contains(a.id)));
        if (*art == ZeilenArt::offen || erledigtOffen)
            hoehe += liste(*art)->zeilenDelegate()->zeilenHoehe(zeilen.last());
    }
    // Each model gets its new rows in one batch after the loop, not row by row.
    for (ZeilenArt art : {ZeilenArt::offen, ZeilenArt::erledigt})
        modell(art)->anhaengen(neu[static_cast<int>(art)]);
    return hoehe;
}

// Builds the widget tree once, from the constructor: header, then the body with chips, open list,
// separator, done header and done list, top to bottom.
void KategorieSection::Private::bauen()
{
    q->setFrameShape(QFrame::NoFrame);
    // Fixed vertically: the block is as tall as its contents, which change with the rows and what
    // is folded.
    q->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(q);
    // The larger bottom margin leaves room for the shadow paintEvent draws below the card.
    layout->setContentsMargins(1, 1, 1, 3);
    layout->setSpacing(0);

    kopf = new KopfZeile(q);
    kopf->setObjectName(QStringLiteral("kategorie_kopf"));
    auto* kl = new QHBoxLayout(kopf);
    kl->setContentsMargins(14, 8, 8, 8);
    kl->setSpacing(10);
    icon = klartextLabel(kopf, QStringLiteral("kategorie_icon"));
    icon->setFixedSize(24, 24);
    kl->addWidget(icon);
    name = new KurzLabel(kopf);
    name->setObjectName(QStringLiteral("kategorie_name"));
    name->setTextFormat(Qt::PlainText);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    {
        QFont f = name->font();
        f.setPixelSize(16);
        f.setBold(true);
        name->setFont(f);
    }
    // With stretch 0 here and the stretch after the badge, the badge sits right after the name and
    // the subtotal and buttons are pushed to the right end.
    kl->addWidget(name, 0);
    badge = klartextLabel(kopf, QStringLiteral("anzahl_badge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setMinimumWidth(24);
    badge->setFixedHeight(22);
    kl->addWidget(badge);
    kl->addStretch(1);
    summe = klartextLabel(kopf, QStringLiteral("zwischensumme"));
    {
        QFont f = summe->font();
        f.setPixelSize(14);
        f.setBold(true);
        summe->setFont(f);
        summe->setStyleSheet(QStringLiteral("QLabel { color: #424242; }"));
    }
    kl->addWidget(summe);
    kl->addSpacing(4);
    bearbeitenKnopf
        = iconKnopf(kopf, QStringLiteral("kategorie_bearbeiten"), QStringLiteral("edit"), QColor(0x61, 0x61, 0x61));
    loeschenKnopf
        = iconKnopf(kopf, QStringLiteral("kategorie_loeschen"), QStringLiteral("delete"), QColor(0xD3, 0x2F, 0x2F));
    kl->addWidget(bearbeitenKnopf);
    kl->addWidget(loeschenKnopf);
    layout->addWidget(kopf);

    koerper = new QWidget(q);
    koerper->setObjectName(QStringLiteral("kategorie_inhalt"));
    auto* kb = new QVBoxLayout(koerper);
    kb->setContentsMargins(4, 6, 4, 6);
    kb->setSpacing(2);

    chipsBereich = new QWidget(koerper);
    chipsBereich->setObjectName(QStringLiteral("produkt_chips"));
    chipsLayout = new FlussLayout(chipsBereich, 8, 8);
    chipsLayout->setContentsMargins(10, 4, 10, 8);
    kb->addWidget(chipsBereich);

    offeneListe = new ArtikelListe(ZeilenArt::offen, koerper);
    offeneListe->setObjectName(QStringLiteral("offene_artikel"));
    kb->addWidget(offeneListe);

    trenner = new QFrame(koerper);
    trenner->setObjectName(QStringLiteral("erledigt_trenner"));
    trenner->setFixedHeight(9);
    trenner->setStyleSheet(QStringLiteral("QFrame { border: none; border-top: 1px solid #E3E6EA; margin: 4px 10px; }"));
    kb->addWidget(trenner);

    erledigtKopf = new QToolButton(koerper);
    erledigtKopf->setObjectName(QStringLiteral("erledigt_kopf"));
    erledigtKopf->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    erledigtKopf->setIconSize(QSize(20, 20));
    erledigtKopf->setAutoRaise(true);
    erledigtKopf->setCursor(Qt::PointingHandCursor);
    erledigtKopf->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 8px; padding: 6px 10px 6px 6px; color: #616161;"
                       " font-size: 14px; font-weight: 600; background: transparent; }"
                       "QToolButton:hover { background: #F1F3F4; }"
                       "QToolButton:focus { border: 2px solid rgba(0, 0, 0, 0.3); }"));
    kb->addWidget(erledigtKopf, 0, Qt::AlignLeft);

    erledigteListe = new ArtikelListe(ZeilenArt::erledigt, koerper);
    erledigteListe->setObjectName(QStringLiteral("erledigte_artikel"));
    // A fixed name for the done list; the open list is named after the category in
    // kopfAktualisieren.
    erledigteListe->setAccessibleName(QStringLiteral("Erledigt"));
    kb->addWidget(erledigteListe);
    layout->addWidget(koerper);

    // QAbstractButton emits clicked for a mouse click and for Space, so both fold the block.
    QObject::connect(kopf, &QAbstractButton::clicked, q, [this] { q->setAufgeklappt(!aufgeklappt); });
    QObject::connect(bearbeitenKnopf, &QToolButton::clicked, q, [this] { Q_EMIT q->kategorieBearbeiten(); });
    QObject::connect(loeschenKnopf, &QToolButton::clicked, q, [this] { Q_EMIT q->kategorieLoeschen(); });
    // All rows are built before the done list opens, so it never shows only part of its rows; the
    // visible parts follow the new state.
    QObject::connect(erledigtKopf, &QToolButton::clicked, q, [this] {
        q->vervollstaendigen();
        erledigtOffen = !erledigtOffen;
        bereicheAktualisieren();
    });
    for (ArtikelListe* l : {offeneListe, erledigteListe}) {
        QObject::connect(l, &ArtikelListe::bereichAusgeloest, q,
            [this, l](const QModelIndex& index, ZeilenBereich bereich) { bereichAusgeloest(l, index, bereich); });
        QObject::connect(l, &ArtikelListe::weggewischt, q, [this, l](const QModelIndex& index) {
            // A copy: the receiver may remove the row (and its texts) before it is done with the id.
            const QString id = l->modell()->zeile(index.row()).artikel.id;
            Q_EMIT q->loeschen(id);
        });
    }
    // Only the open list forwards reordering.
    QObject::connect(offeneListe, &ArtikelListe::verschoben, q, &KategorieSection::reihenfolgeAendern);

    zuIcon = MaterialIcons::icon(QStringLiteral("chevron_right"), QColor(0x75, 0x75, 0x75), 20);
    aufIcon = MaterialIcons::icon(QStringLiteral("expand_more"), QColor(0x75, 0x75, 0x75), 20);
    // Both the lists and their viewports are watched, because mouse events go to the viewport
    // while keys and focus go to the list itself.
    for (ArtikelListe* l : {offeneListe, erledigteListe}) {
        l->installEventFilter(q);
        l->viewport()->installEventFilter(q);
    }
    // Runs fully although the colour equals the default, because the badge has no style sheet yet.
    farbeSetzen(standardFarbe);
    bereicheAktualisieren();
}

// Returns early when the colour is unchanged, except on the first call, which the empty badge
// style sheet marks.
void KategorieSection::Private::farbeSetzen(const QColor& neu)
{
    if (neu == farbe && !badge->styleSheet().isEmpty())
        return;
    farbe = neu;
    kopf->fokusFarbe = neu;
    name->farbe = neu;
    name->update();
    // QColor::name gives "#RRGGBB", so any alpha is left out of the badge colour.
    badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 11px; padding: 0 7px;"
                                        " font-size: 12px; font-weight: bold; }")
                             .arg(neu.name()));
    for (ArtikelListe* l : {offeneListe, erledigteListe}) {
        l->zeilenDelegate()->setSeitenFarbe(neu);
        l->viewport()->update();
    }
    for (ProduktChip* c : std::as_const(chips))
        c->setSeitenFarbe(neu);
    q->update();
}

// Name, tooltip and open list name change only when the display name did; the icon only when its
// code point or the colour did.
void KategorieSection::Private::kopfAktualisieren()
{
    if (name->text() != anzeigeName) {
        name->setText(anzeigeName);
        name->setToolTip(anzeigeName);
        offeneListe->setAccessibleName(anzeigeName);
    }
    const char32_t zeichen = iconZeichenFuer(daten.kategorie, anzeigeName);
    if (zeichen != iconZeichen || farbe != iconFarbe) {
        iconZeichen = zeichen;
        iconFarbe = farbe;
        icon->setPixmap(MaterialIcons::icon(zeichen, farbe, 24).pixmap(24, 24));
    }

    // Counted from the articles, not the rows: the rows of a long block may still be coming.
    const int gezaehlt = zaehlung.offen + zaehlung.erledigt;
    const double zwischensumme = zaehlung.summe;
    badge->setText(QString::number(gezaehlt));
    summe->setVisible(zwischensumme > 0);
    // Example: 3.5 shows as "3.50 €"; a subtotal of 0 or less hides the label and empties it.
    summe->setText(zwischensumme > 0 ? QString::number(zwischensumme, 'f', 2) + QStringLiteral(" €") : QString());

    // Example of the spoken header: "Snacks, 4, 3.50 €"; the expanded state goes into the
    // description.
    QString gesprochen = anzeigeName + QStringLiteral(", ") + QString::number(gezaehlt);
    if (zwischensumme > 0)
        gesprochen += QStringLiteral(", ") + summe->text();
    kopf->setAccessibleName(gesprochen);
    kopf->setAccessibleDescription(aufgeklappt ? QStringLiteral("aufgeklappt") : QStringLiteral("zugeklappt"));
}

// Chips are hidden when the setting is off, when only open articles are shown, or when the
// category has no products; returning early then leaves any existing chips as they are, and
// bereicheAktualisieren hides their area.
void KategorieSection::Private::chipsAktualisieren(bool neuAufbauen)
{
    chipsSichtbar = daten.produktChipsAnzeigen && !daten.nurNichtErledigte && !daten.kategorie.produkte.isEmpty();
    if (!chipsSichtbar)
        return;
    if (neuAufbauen || chips.isEmpty())
        chipsBauen();

    // On the list: an open article of that name, whatever the filter, ignoring case. Only names as
    // long as a product's are looked at closer.
    QHash<QString, bool> aufListe; // lower-case product name → an open article has it
    // Lengths of the product names, so that article names of any other length are skipped before
    // being lower-cased and looked up.
    QSet<qsizetype> laengen;
    for (ProduktChip* c : std::as_const(chips)) {
        aufListe.insert(c->name().toLower(), false);
        laengen.insert(c->name().size());
    }
    for (const RavivavIvez& a : std::as_const(daten.artikel)) {
        if (a.istErledigt || !laengen.contains(a.name.size()))
            continue;
        const auto it = aufListe.find(a.name.toLower());
        if (it != aufListe.end())
            *it = true;
    }
    // value() answers false for a name not in the hash, so such a chip is marked off the list.
    for (ProduktChip* c : std::as_const(chips))
        c->setAufListe(aufListe.value(c->name().toLower()));
}

// Products are sorted by lower-cased display name; the stable sort keeps equal display names in
// the category's order. Chips are replaced only when this (name, display name) list differs from
// the last one, so an unchanged list keeps its chip widgets.
void KategorieSection::Private::chipsBauen()
{
    QList<QPair<QString, QString>> produkte;
    produkte.reserve(daten.kategorie.produkte.size());
    for (const QString& p : daten.kategorie.produkte)
        produkte.append({p, UiUebersetzer::translateProduct(p)});
    std::stable_sort(produkte.begin(), produkte.end(),
        [](const auto& a, const auto& b) { return a.second.toLower() < b.second.toLower(); });
    if (produkte != chipProdukte) {
        for (ProduktChip* c : std::as_const(chips)) {
            chipsLayout->removeWidget(c);
            c->hide();
            c->deleteLater(); // it may be the chip whose signal got us here
        }
        chips.clear();
        chipProdukte = produkte;
        for (const auto& [produkt, anzeige] : std::as_const(produkte)) {
            auto* chip = new ProduktChip(produkt, anzeige, chipsBereich);
            chip->setSeitenFarbe(farbe);
            QObject::connect(chip, &ProduktChip::hinzufuegen, q, &KategorieSection::produktHinzufuegen);
            QObject::connect(chip, &ProduktChip::entfernen, q, &KategorieSection::produktEntfernen);
            chipsLayout->addWidget(chip);
            chips.append(chip);
        }
    }
}

// Visibility follows the counts, not the built rows, so a block whose rows are still coming shows
// its lists already. The separator needs rows in both groups, the done list needs done rows and an
// open done header, and the body needs the block unfolded and something to show.
void KategorieSection::Private::bereicheAktualisieren()
{
    const int offen = zaehlung.offen;
    const int erledigt = zaehlung.erledigt;
    chipsBereich->setVisible(chipsSichtbar);
    offeneListe->setVisible(offen > 0);
    trenner->setVisible(offen > 0 && erledigt > 0);
    erledigtKopf->setVisible(erledigt > 0);
    const QString titel = QStringLiteral("Erledigt (") + QString::number(erledigt) + QLatin1Char(')');
    erledigtKopf->setText(titel);
    erledigtKopf->setAccessibleName(titel);
    erledigtKopf->setAccessibleDescription(
        erledigtOffen ? QStringLiteral("aufgeklappt") : QStringLiteral("zugeklappt"));
    erledigtKopf->setIcon(erledigtOffen ? aufIcon : zuIcon);
    erledigteListe->setVisible(erledigt > 0 && erledigtOffen);
    koerper->setVisible(aufgeklappt && (chipsSichtbar || offen > 0 || erledigt > 0));
    q->update();
}

// The row is copied, flipped, recorded in `offeneZeilen` so later rebuilds keep its state, and
// written back.
void KategorieSection::Private::zeileUmschalten(ArtikelListe* liste, int row)
{
    ArtikelZeile z = liste->modell()->zeile(row);
    z.aufgeklappt = !z.aufgeklappt;
    if (z.aufgeklappt)
        offeneZeilen.insert(z.artikel.id);
    else
        offeneZeilen.remove(z.artikel.id);
    liste->modell()->setzeZeile(row, z);
}

// The dialog shows the count clamped to 0..1,000,000. The emitted change is relative to the count
// when the dialog was opened: from 3, choosing 5 emits +2. A cancelled dialog gives no value and
// emits nothing.
void KategorieSection::Private::anzahlWaehlen(const QString& id, qint64 aktuell)
{
    const int gezeigt = static_cast<int>(std::clamp<qint64>(aktuell, 0, 1'000'000));
    auto task = zeigeAnzahlAuswahl(q->window(), gezeigt, farbe);
    KategorieSection* section = q;
    QCoro::connect(std::move(task), section, [section, id, aktuell](std::optional<int> n) {
        if (n)
            Q_EMIT section->anzahlAendern(id, static_cast<qint64>(*n) - aktuell);
    });
}

// An invalid index does nothing. The id is copied out of the row before any signal is emitted.
void KategorieSection::Private::bereichAusgeloest(ArtikelListe* liste, const QModelIndex& index, ZeilenBereich bereich)
{
    if (!index.isValid())
        return;
    const ArtikelZeile& z = liste->modell()->zeile(index.row());
    const QString id = z.artikel.id;
    switch (bereich) {
    // No action for these areas.
    case ZeilenBereich::keiner:
    case ZeilenBereich::griff:
        return;
    case ZeilenBereich::zeile:
        zeileUmschalten(liste, index.row());
        return;
    case ZeilenBereich::foto:
        // An article without a photo path passes an empty string to fotoBild.
        zeigeVollbildFoto(q->window(), fotoBild(z.artikel.fotoPath.value_or(QString())));
        return;
    case ZeilenBereich::anzahl:
        anzahlWaehlen(id, z.artikel.anzahl);
        return;
    case ZeilenBereich::erledigtBox:
        Q_EMIT q->erledigtUmschalten(id);
        return;
    case ZeilenBereich::farbe:
    case ZeilenBereich::farbeKnopf:
        Q_EMIT q->farbeAendern(id);
        return;
    case ZeilenBereich::auswahl:
        Q_EMIT q->auswahlUmschalten(id);
        return;
    case ZeilenBereich::bearbeiten:
        Q_EMIT q->bearbeiten(id);
        return;
    case ZeilenBereich::loeschen:
        Q_EMIT q->loeschen(id);
        return;
    case ZeilenBereich::minus:
        Q_EMIT q->anzahlAendern(id, -1);
        return;
    case ZeilenBereich::plus:
        Q_EMIT q->anzahlAendern(id, 1);
        return;
    }
}

// Updates the rows whose selection flipped: the symmetric difference of before and now. Example:
// before {a, b}, now {b, c} gives {a, c}. `ausser` is left out because its row was just built with
// the new state. Articles without a row in either model are skipped; they get their state from
// `daten.ausgewaehlteArtikel` when built.
void KategorieSection::Private::auswahlNachziehen(const QSet<QString>& vorher, const QString& ausser)
{
    const QSet<QString>& jetzt = daten.ausgewaehlteArtikel;
    QSet<QString> geaendert = vorher;
    geaendert.unite(jetzt);
    for (const QString& id : vorher)
        if (jetzt.contains(id))
            geaendert.remove(id);
    geaendert.remove(ausser);
    for (const QString& id : std::as_const(geaendert)) {
        for (ArtikelModell* m : {modell(ZeilenArt::offen), modell(ZeilenArt::erledigt)}) {
            const int row = m->zeileVon(id);
            if (row < 0)
                continue;
            ArtikelZeile z = m->zeile(row);
            z.ausgewaehlt = jetzt.contains(id);
            m->setzeZeile(row, z);
        }
    }
}

// ---- public ----

KategorieSection::KategorieSection(QWidget* parent)
    : QFrame(parent)
    , d(std::make_unique<Private>())
{
    // `q` must be set before bauen, whose connections and calls go through it.
    d->q = this;
    d->bauen();
}

KategorieSection::~KategorieSection() = default;

// Stores the data and their counts first, since everything after this reads them. The colour is
// made opaque, the delegates are told only about a changed selection mode, and the button tooltips
// are translated again on every call.
void KategorieSection::Private::eingabenUebernehmen(const KategorieSectionDaten& neu)
{
    daten = neu;
    zaehlung = zaehlen();
    QColor f = neu.farbe.isValid() ? neu.farbe : standardFarbe;
    f.setAlpha(255);
    farbeSetzen(f);
    for (ArtikelListe* l : {offeneListe, erledigteListe}) {
        if (l->zeilenDelegate()->auswahlModus() != neu.auswahlModus) {
            l->zeilenDelegate()->setAuswahlModus(neu.auswahlModus);
            l->viewport()->update();
        }
    }
    anzeigeName = UiUebersetzer::translateProduct(neu.kategorie.name);
    bearbeitenKnopf->setToolTip(UiUebersetzer::translate(QStringLiteral("kategorie_bearbeiten")));
    bearbeitenKnopf->setAccessibleName(bearbeitenKnopf->toolTip());
    loeschenKnopf->setToolTip(UiUebersetzer::translate(QStringLiteral("loeschen")));
    loeschenKnopf->setAccessibleName(loeschenKnopf->toolTip());
}

// Every shown article gets a row; an old row of the same id, from either group, is handed to
// baueArtikelZeile.
void KategorieSection::setDaten(const KategorieSectionDaten& daten)
{
    d->eingabenUebernehmen(daten);

    // The rows shown before, by id, to keep thumbnails and to see rows that changed group.
    QHash<QString, const ArtikelZeile*> vorher[2];
    // These pointers point into the current models and are used only before setZeilen below
    // replaces their rows.
    for (ZeilenArt art : {ZeilenArt::offen, ZeilenArt::erledigt})
        for (const ArtikelZeile& z : d->modell(art)->zeilen())
            vorher[static_cast<int>(art)].insert(z.artikel.id, &z);

    QList<ArtikelZeile> neu[2];
    QSet<QString> gezeigt;
    for (const RavivavIvez& a : std::as_const(daten.artikel)) {
        const std::optional<ZeilenArt> art = d->gruppe(a);
        if (!art)
            continue;
        const int g = static_cast<int>(*art);
        const ArtikelZeile* alt = vorher[g].value(a.id);
        if (!alt) {
            alt = vorher[1 - g].value(a.id);
            if (alt)
                d->offeneZeilen.remove(a.id); // moved between open and done: starts closed
        }
        gezeigt.insert(a.id);
        neu[g].append(
            baueArtikelZeile(a, *art, daten.ausgewaehlteArtikel.contains(a.id), d->offeneZeilen.contains(a.id), alt));
    }
    // Drops the open state of articles that are no longer shown.
    d->offeneZeilen.intersect(gezeigt);
    d->modell(ZeilenArt::offen)->setZeilen(neu[static_cast<int>(ZeilenArt::offen)]);
    d->modell(ZeilenArt::erledigt)->setZeilen(neu[static_cast<int>(ZeilenArt::erledigt)]);
    // Every article has been handled, so the block counts as complete.
    d->gebaut = daten.artikel.size();

    d->kopfAktualisieren();
    d->chipsAktualisieren(true);
    d->bereicheAktualisieren();
}

const KategorieSectionDaten& KategorieSection::daten() const
{
    return d->daten;
}

// A partial build happens only when both lists are empty; otherwise the full setDaten runs and the
// height of all shown rows is answered. The answer is the height the shown rows take.
int KategorieSection::setDatenTeilweise(const KategorieSectionDaten& daten, int hoehe)
{
    if (d->modell(ZeilenArt::offen)->rowCount() > 0 || d->modell(ZeilenArt::erledigt)->rowCount() > 0) {
        // Rows from earlier data: compared row by row as always.
        setDaten(daten);
        int gezeigt = d->offeneListe->inhaltsHoehe();
        if (d->erledigtOffen)
            gezeigt += d->erledigteListe->inhaltsHoehe();
        return gezeigt;
    }
    d->eingabenUebernehmen(daten);
    // No rows exist, so no open state can apply to them.
    d->offeneZeilen.clear();
    d->gebaut = 0;
    // Every article may be built; only the height limits the first batch.
    const int gebaut = d->baueWeiter(d->daten.artikel.size(), hoehe);
    d->kopfAktualisieren();
    d->chipsAktualisieren(true);
    d->bereicheAktualisieren();
    return gebaut;
}

bool KategorieSection::istVollstaendig() const
{
    return d->gebaut >= d->daten.artikel.size();
}

// With no height limit exactly up to `anzahl` articles are taken, filtered ones included. Answers
// whether all rows now exist.
bool KategorieSection::fuelleWeiter(int anzahl)
{
    if (!istVollstaendig())
        d->baueWeiter(anzahl, std::numeric_limits<int>::max());
    return istVollstaendig();
}

// Builds every remaining row; the count is clamped to fit an int.
void KategorieSection::vervollstaendigen()
{
    fuelleWeiter(static_cast<int>(std::min<qsizetype>(d->daten.artikel.size(), std::numeric_limits<int>::max())));
}

// The rows are built before the event reaches the list, so a click or key lands on a complete
// list; the event is not consumed.
bool KategorieSection::eventFilter(QObject* watched, QEvent* event)
{
    // Only the rows' lists and their viewports are watched: what the user does there needs all rows.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::FocusIn:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
        if (!istVollstaendig())
            vervollstaendigen();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

// When the article is new and the block was complete, `gebaut` moves past it so its row is
// inserted below; in an incomplete block it lies past `gebaut` and is built with the rest.
void KategorieSection::aktualisiereArtikel(const RavivavIvez& artikel, const QSet<QString>& ausgewaehlteArtikel)
{
    QList<RavivavIvez>& liste = d->daten.artikel;
    const bool warVollstaendig = istVollstaendig();
    qsizetype pos = -1;
    for (qsizetype i = 0; i < liste.size(); ++i) {
        if (liste.at(i).id == artikel.id) {
            pos = i;
            break;
        }
    }
    std::optional<ZeilenArt> altArt;
    if (pos >= 0) {
        altArt = d->gruppe(liste.at(pos));
        liste[pos] = artikel;
    } else {
        liste.append(artikel);
        pos = liste.size() - 1;
        if (warVollstaendig)
            d->gebaut = liste.size();
    }
    const std::optional<ZeilenArt> neuArt = d->gruppe(artikel);
    // The selection before this update, for auswahlNachziehen to find the rows whose state
    // flipped.
    const QSet<QString> auswahlVorher = d->daten.ausgewaehlteArtikel;
    d->daten.ausgewaehlteArtikel = ausgewaehlteArtikel;
    const bool ausgewaehlt = ausgewaehlteArtikel.contains(artikel.id);

    // An article whose row is not built yet gets it with the rest of the block.
    if (pos < d->gebaut) {
        ArtikelModell* altModell = altArt ? d->modell(*altArt) : nullptr;
        const int altRow = altModell ? altModell->zeileVon(artikel.id) : -1;
        // Same group and an existing row: replaced in place, keeping its open state. Otherwise
        // (group changed, new, or filtered before) the old row is removed, its copy handed on for
        // reuse, and a closed row inserted in the new group.
        if (altArt && neuArt && *altArt == *neuArt && altRow >= 0) {
            altModell->setzeZeile(altRow,
                baueArtikelZeile(
                    artikel, *neuArt, ausgewaehlt, d->offeneZeilen.contains(artikel.id), &altModell->zeile(altRow)));
        } else {
            ArtikelZeile alt;
            const ArtikelZeile* vorher = nullptr;
            if (altRow >= 0) {
                alt = altModell->zeile(altRow);
                vorher = &alt;
                altModell->entfernen(altRow);
            }
            d->offeneZeilen.remove(artikel.id);
            if (neuArt) {
                // Its place among the rows of its group, in the order of the block's articles.
                int ziel = 0;
                for (qsizetype i = 0; i < pos; ++i)
                    if (d->gruppe(liste.at(i)) == neuArt)
                        ++ziel;
                d->modell(*neuArt)->einfuegen(ziel, baueArtikelZeile(artikel, *neuArt, ausgewaehlt, false, vorher));
            }
        }
    }
    // The other rows whose selection changed are marked to match.
    d->auswahlNachziehen(auswahlVorher, artikel.id);

    d->zaehlung = d->zaehlen();
    d->kopfAktualisieren();
    d->chipsAktualisieren(false);
    d->bereicheAktualisieren();
}

bool KategorieSection::istAufgeklappt() const
{
    return d->aufgeklappt;
}

// All rows are built first, then the body is folded or unfolded.
void KategorieSection::setAufgeklappt(bool aufgeklappt)
{
    vervollstaendigen();
    d->aufgeklappt = aufgeklappt;
    d->kopf->setAccessibleDescription(aufgeklappt ? QStringLiteral("aufgeklappt") : QStringLiteral("zugeklappt"));
    d->bereicheAktualisieren();
}

// The display name is needed only without a chosen code point; otherwise iconZeichenFuer does not
// look at it.
char32_t KategorieSection::kategorieIconZeichen(const Kategorie& kategorie)
{
    return iconZeichenFuer(
        kategorie, kategorie.iconCodePoint ? QString() : UiUebersetzer::translateProduct(kategorie.name));
}

QIcon KategorieSection::kategorieIcon(const Kategorie& kategorie, const QColor& farbe, int pixelSize)
{
    return MaterialIcons::icon(kategorieIconZeichen(kategorie), farbe, pixelSize);
}

void KategorieSection::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel for a crisp 1 px border and 2.5 px at the bottom; two faint copies
    // shifted down by 2 and 1 px form the shadow.
    const QRectF karte = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -2.5);
    // A soft edge below the card, then the card.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 10));
    p.drawRoundedRect(karte.translated(0, 2), kartenRadius, kartenRadius);
    p.setBrush(QColor(0, 0, 0, 8));
    p.drawRoundedRect(karte.translated(0, 1), kartenRadius, kartenRadius);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xE3, 0xE6, 0xEA), 1));
    p.drawRoundedRect(karte, kartenRadius, kartenRadius);

    // The header on the page colour at low opacity.
    QPainterPath pfad;
    // Clipped to the inside of the border so the header tint does not cover it.
    pfad.addRoundedRect(karte.adjusted(0.5, 0.5, -0.5, -0.5), kartenRadius - 0.5, kartenRadius - 0.5);
    p.setClipPath(pfad);
    QColor tint = d->farbe;
    tint.setAlpha(26);
    const QRect kopf = d->kopf->geometry();
    // Alpha 26 of 255 gives a faint tint of the category colour from the top of the card to the
    // bottom of the header.
    p.fillRect(QRect(0, 0, width(), kopf.bottom() + 1), tint);
    // The line under the header is drawn only while the body is not hidden.
    if (!d->koerper->isHidden()) {
        QColor linie = d->farbe;
        linie.setAlpha(40);
        p.setPen(QPen(linie, 1));
        p.drawLine(QPointF(0, kopf.bottom() + 0.5), QPointF(width(), kopf.bottom() + 0.5));
    }
}

} // namespace korbly
