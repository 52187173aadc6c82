/*
 * Builds the help dialog on an OverlayDialog card: a coloured header, a scrolling list of
 * icon-and-sentence entries and a close button, all styled by the sheet handed to the base
 * constructor. The two overrides derive the card's width from the window and its height from the
 * layout, through the hilfe_texte helpers, each time the base class sizes the card. zeigeHilfe
 * creates and opens the dialog in one step and leaves its deletion to the dialog itself.
 */
#include "gui/dialoge/hilfe_dialog.h"

#include "gui/material_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korbly {

namespace {

// Tint of the entry icons; the header's background in the style sheet below uses the same colour.
const QColor dunkelBlau(0x15, 0x65, 0xC0);

// The selectors match the object names and the `rolle` property set in the constructor, so
// renaming one side means renaming the other.
const char* const hilfeStil = R"(
QFrame#hilfe_kopf { background: #1565C0; border-top-left-radius: 16px; border-top-right-radius: 16px; }
QLabel#titel { color: #FFFFFF; font-size: 20px; font-weight: bold; }
QLabel#kopf_icon { background: rgba(255, 255, 255, 0.22); border-radius: 10px; }
QFrame[rolle="eintrag"] { border: 1px solid #BBDEFB; border-radius: 10px; }
QLabel[rolle="eintrag_icon"] { background: #E3F2FD; border-radius: 8px; }
QLabel[rolle="eintrag_text"] { color: #424242; font-size: 14px; }
QPushButton#schliessen {
    background: #1565C0; color: #FFFFFF; border: none; border-radius: 10px; padding: 11px; font-weight: 600;
}
QPushButton#schliessen:hover { background: #1976D2; }
QPushButton#schliessen:focus { background: #1976D2; border: 2px solid #0D47A1; }
QPushButton#schliessen:pressed { background: #0D47A1; }
)";

// A label of the fixed size `seite` with an `iconPx` icon centred in it, e.g. a 26 px icon in a 42
// px square for the header, which leaves room for the rounded background the style sheet gives it.
QLabel* iconQuadrat(const QString& name, const QColor& farbe, int iconPx, int seite, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setPixmap(MaterialIcons::icon(name, farbe, iconPx).pixmap(iconPx, iconPx));
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(seite, seite);
    return l;
}

} // namespace

HilfeDialog::HilfeDialog(QWidget* parent, const QString& titel, const QList<HilfeItem>& eintraege,
                         const QString& sprache)
    : OverlayDialog(parent, Lage::mitte, true, QColor(0, 0, 0, 110), QString::fromLatin1(hilfeStil))
{
    setObjectName(QStringLiteral("hilfe_dialog"));
    setWindowTitle(titel);
    setAccessibleName(titel);
    // Caps the card's height; entries beyond it scroll.
    setKartenMaxHoehe(hilfeDialogMaxHoehe);

    QFrame* k = karte();
    QVBoxLayout* l = karteLayout();
    // No margins or spacing, so the header fills the card up to its top edge, where the style
    // sheet rounds it to match the card's corners.
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    // Header
    auto* kopf = new QFrame(k);
    kopf->setObjectName(QStringLiteral("hilfe_kopf"));
    auto* kopfZeile = new QHBoxLayout(kopf);
    kopfZeile->setContentsMargins(20, 18, 20, 18);
    kopfZeile->setSpacing(14);
    QLabel* kopfIcon = iconQuadrat(QStringLiteral("help_outline"), Qt::white, 26, 42, kopf);
    kopfIcon->setObjectName(QStringLiteral("kopf_icon"));
    kopfZeile->addWidget(kopfIcon, 0, Qt::AlignVCenter);
    auto* titelText = new QLabel(titel, kopf);
    titelText->setObjectName(QStringLiteral("titel"));
    titelText->setTextFormat(Qt::PlainText);
    titelText->setWordWrap(true);
    kopfZeile->addWidget(titelText, 1);
    l->addWidget(kopf);

    // Entries
    auto* inhalt = new QWidget;
    inhalt->setObjectName(QStringLiteral("scrollInhalt"));
    auto* liste = new QVBoxLayout(inhalt);
    liste->setContentsMargins(16, 16, 16, 16);
    liste->setSpacing(10);
    // Each entry is named after its index. Its background comes from hilfeEintragHintergrund(i)
    // and is set on the box itself, in addition to the shared rule that gives it its border.
    for (qsizetype i = 0; i < eintraege.size(); ++i) {
        const HilfeItem& item = eintraege[i];
        auto* box = new QFrame(inhalt);
        box->setObjectName(QStringLiteral("eintrag_%1").arg(i));
        box->setProperty("rolle", "eintrag");
        box->setStyleSheet(QStringLiteral("QFrame[rolle=\"eintrag\"] { background: %1; }").arg(hilfeEintragHintergrund(i)));
        auto* zeile = new QHBoxLayout(box);
        zeile->setContentsMargins(12, 10, 12, 10);
        zeile->setSpacing(12);
        QLabel* icon = iconQuadrat(item.icon(), dunkelBlau, 20, 34, box);
        icon->setProperty("rolle", "eintrag_icon");
        zeile->addWidget(icon, 0, Qt::AlignTop);
        auto* text = new QLabel(item.getText(sprache), box);
        text->setObjectName(QStringLiteral("text"));
        text->setProperty("rolle", "eintrag_text");
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        // Same height as the 34 px icon square, so a one-line sentence is centred against the
        // icon.
        text->setMinimumHeight(34);
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        zeile->addWidget(text, 1);
        liste->addWidget(box);
    }
    // Keeps the entries packed at the top when the scroll area is taller than they are.
    liste->addStretch(1);
    l->addWidget(new ScrollBereich(inhalt, k), 1);

    // Footer
    l->addWidget(trennLinie(k));
    auto* fuss = new QVBoxLayout;
    fuss->setContentsMargins(16, 12, 16, 16);
    const QString schliessenText = _getCloseText(sprache);
    auto* schliessen = new QPushButton(schliessenText, k);
    schliessen->setObjectName(QStringLiteral("schliessen"));
    schliessen->setAccessibleName(schliessenText);
    schliessen->setCursor(Qt::PointingHandCursor);
    // Default button, so Enter closes the dialog just as a click does.
    schliessen->setDefault(true);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    fuss->addWidget(schliessen);
    l->addLayout(fuss);
}

int HilfeDialog::kartenBreite() const
{
    // Recomputed from the current window width whenever the base class asks, so the card follows a
    // resized window.
    return hilfeDialogBreite(fensterRechteck().width());
}

int HilfeDialog::kartenHoehe(int breite) const
{
    // Starts from the layout's natural height and lets hilfeDialogHoehe bound it.
    return hilfeDialogHoehe(OverlayDialog::kartenHoehe(breite));
}

HilfeDialog* zeigeHilfe(QWidget* parent, QString titel, QList<HilfeItem> eintraege, QString sprache)
{
    auto* dialog = new HilfeDialog(parent, titel, eintraege, sprache);
    // open() returns at once and the dialog deletes itself when it closes, so the returned pointer
    // must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

} // namespace korbly
