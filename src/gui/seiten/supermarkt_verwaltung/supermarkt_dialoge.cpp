/*
 * Implements the supermarket prompts as coroutines. Each builds an overlay dialog, awaits
 * oeffneUndWarte and returns std::nullopt when the dialog is not accepted. The add and edit
 * prompts share eingabeDialog, which offers a name field, a FarbPalette in a scroll area and a
 * preview of the chosen colour, and returns the name and the colour. The delete prompt shows the
 * text from loeschText and, when the supermarket has articles and there are targets, a choice to
 * move them to one of those targets. The category order prompt keeps its working order in a shared
 * list, which the move signal of a ReihenfolgeListe rewrites and then shows again.
 */
#include "gui/seiten/supermarkt_verwaltung/supermarkt_dialoge.h"

#include "core/models/farbe.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/dialoge/dialog_basis.h"
#include "gui/material_icons.h"
#include "gui/seiten/supermarkt_verwaltung/farb_palette.h"
#include "gui/seiten/supermarkt_verwaltung/reihenfolge_liste.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korbly {

namespace {

QColor farbeVon(const QString& text)
{
    return QColor::fromRgba(_hexToColorSafe(text));
}

// Fills the order list with one row per name: a drag handle and the name as stored.
void fuelleReihenfolge(ReihenfolgeListe* liste, const QStringList& namen, int aktuell)
{
    // Rebuilds every row from the names; a value of aktuell outside 0 … count-1 leaves the current
    // row unset.
    liste->clear();
    const QIcon griff = MaterialIcons::icon(QStringLiteral("drag_handle"), QColor(0x75, 0x75, 0x75), 20);
    for (const QString& name : namen) {
        auto* eintrag = new QListWidgetItem(griff, name, liste);
        eintrag->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        eintrag->setSizeHint(QSize(0, 40));
    }
    if (aktuell >= 0 && aktuell < liste->count())
        liste->setCurrentRow(aktuell);
}

} // namespace

GuiSupermarktVerwaltungPrompts::GuiSupermarktVerwaltungPrompts(QWidget* parent, TextLookup texte)
    : _parent(parent)
    , _texte(std::move(texte))
{
}

QString GuiSupermarktVerwaltungPrompts::t(const QString& key) const
{
    // An empty TextLookup falls back to the translator, key by key.
    return _texte ? _texte(key) : UiUebersetzer::translate(key);
}

QCoro::Task<std::optional<SupermarktEingabe>> GuiSupermarktVerwaltungPrompts::neuerSupermarkt(QString startFarbe)
{
    return eingabeDialog(true, QString(), std::move(startFarbe));
}

QCoro::Task<std::optional<SupermarktEingabe>> GuiSupermarktVerwaltungPrompts::supermarktBearbeiten(QString name,
                                                                                                   QString farbe)
{
    return eingabeDialog(false, std::move(name), std::move(farbe));
}

QCoro::Task<std::optional<SupermarktEingabe>> GuiSupermarktVerwaltungPrompts::eingabeDialog(bool neu, QString name,
                                                                                            QString farbe)
{
    const QString titel = t(neu ? QStringLiteral("neuer_supermarkt") : QStringLiteral("supermarkt_bearbeiten"));
    OverlayDialog* d = titelDialog(_parent, QStringLiteral("supermarkt_dialog"), titel, 390);
    QFrame* karte = d->karte();
    QVBoxLayout* l = d->karteLayout();

    const QString feldText = t(QStringLiteral("supermarkt_name"));
    auto* beschriftung = new QLabel(feldText, karte);
    beschriftung->setTextFormat(Qt::PlainText);
    // The field starts with the given name, which is empty when adding.
    auto* feld = new QLineEdit(name, karte);
    feld->setObjectName(QStringLiteral("supermarkt_name"));
    feld->setAccessibleName(feldText);
    feld->setPlaceholderText(feldText);
    beschriftung->setBuddy(feld);
    l->addWidget(beschriftung);
    l->addWidget(feld);

    // The palette is created without a parent; setWidget hands it to the scroll area, which owns
    // it from then on.
    auto* palette = new FarbPalette(SupermaerkteVerwaltungPageState::palette256Farben(), farbe);
    auto* rahmen = new QScrollArea(karte);
    rahmen->setObjectName(QStringLiteral("palette_rahmen"));
    rahmen->setWidget(palette);
    // The cells alone span 16 × 18 + 15 × 2 = 318 points per row, so the 340-point frame fits a
    // full row and scrolls only vertically.
    rahmen->setFixedSize(340, 340);
    rahmen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rahmen->setStyleSheet(QStringLiteral("#palette_rahmen { border: 1px solid #E0E0E0; border-radius: 8px; }"));
    rahmen->setAccessibleName(t(QStringLiteral("supermarkt_farbe")));
    l->addWidget(rahmen, 0, Qt::AlignHCenter);

    // The chosen colour: a swatch (add) or a palette icon in that colour (edit), and its text.
    auto* wahlZeile = new QHBoxLayout;
    auto* farbText = new QLabel(farbe, karte);
    farbText->setObjectName(QStringLiteral("farb_text"));
    farbText->setTextFormat(Qt::PlainText);
    QWidget* vorschau = nullptr;
    std::function<void(const QString&)> zeigeFarbe;
    // Adding shows a plain square in the colour and editing shows a palette icon tinted in it;
    // both update the text label through zeigeFarbe.
    if (neu) {
        auto* feldVorschau = new QLabel(karte);
        feldVorschau->setFixedSize(24, 24);
        zeigeFarbe = [feldVorschau, farbText](const QString& f) {
            feldVorschau->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #9E9E9E; border-radius: 4px;")
                                            .arg(farbeVon(f).name()));
            farbText->setText(f);
        };
        vorschau = feldVorschau;
    } else {
        auto* icon = new QToolButton(karte);
        icon->setAutoRaise(true);
        icon->setIconSize(QSize(24, 24));
        // The icon is only a preview, so it takes no focus.
        icon->setFocusPolicy(Qt::NoFocus);
        zeigeFarbe = [icon, farbText](const QString& f) {
            icon->setIcon(MaterialIcons::icon(QStringLiteral("palette"), farbeVon(f), 24));
            farbText->setText(f);
        };
        vorschau = icon;
    }
    vorschau->setObjectName(QStringLiteral("farb_vorschau"));
    vorschau->setAccessibleName(t(QStringLiteral("supermarkt_farbe")));
    // Shows the starting colour before any cell is chosen.
    zeigeFarbe(farbe);
    // Using karte as the context ends the connection when the dialog's card is destroyed.
    QObject::connect(palette, &FarbPalette::gewaehltGeaendert, karte, zeigeFarbe);
    wahlZeile->addWidget(vorschau);
    wahlZeile->addWidget(farbText, 1);
    l->addLayout(wahlZeile);

    QPushButton* abbrechen = textKnopf(t(QStringLiteral("abbrechen")), QStringLiteral("abbrechen"), karte);
    QPushButton* ok = neu ? gefuellterKnopf(t(QStringLiteral("hinzufuegen_btn")), QStringLiteral("hinzufuegen_btn"),
                                            DialogFarben::primaer, karte)
                          : gefuellterKnopf(t(QStringLiteral("speichern")), QStringLiteral("speichern"),
                                            DialogFarben::primaer, karte);
    ok->setDefault(true);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    // A blank name: the button does nothing and the dialog stays open.
    QObject::connect(ok, &QPushButton::clicked, d, [d, feld] {
        if (!feld->text().trimmed().isEmpty())
            d->accept();
    });
    // Return in the name field goes through the OK button, so the blank-name check applies there
    // as well.
    QObject::connect(feld, &QLineEdit::returnPressed, ok, &QPushButton::click);
    l->addLayout(knopfZeile({abbrechen, ok}));
    // Tab goes from the name field to the palette, or to Cancel when the palette has no cells to
    // focus.
    QWidget::setTabOrder(feld, palette->felder().isEmpty() ? static_cast<QWidget*>(abbrechen) : palette);
    feld->setFocus();

    // These guards let the results be read after the await only while the widgets still exist.
    QPointer<FarbPalette> p(palette);
    QPointer<QLineEdit> f(feld);
    const int code = co_await oeffneUndWarte(d);
    if (code != QDialog::Accepted || !p || !f)
        co_return std::nullopt;
    // The name is returned as typed; the trimming applies only to the blank check.
    co_return SupermarktEingabe{f->text(), p->gewaehlt()};
}

QString GuiSupermarktVerwaltungPrompts::loeschText(const TextLookup& texte, const QString& name, qsizetype anzahl)
{
    // Uses the same fallback as t(), for this static method that has no member lookup.
    const auto lookup = [&](const QString& key) { return texte ? texte(key) : UiUebersetzer::translate(key); };
    QString text = lookup(anzahl > 0 ? QStringLiteral("supermarkt_loeschen_artikel") : QStringLiteral("supermarkt_loeschen_leer"));
    // Both placeholders are replaced in whichever text was chosen; for example, anzahl 3 puts "3"
    // where {anzahl} stands.
    return text.replace(QStringLiteral("{name}"), name).replace(QStringLiteral("{anzahl}"), QString::number(anzahl));
}

QCoro::Task<std::optional<SupermarktLoeschAntwort>> GuiSupermarktVerwaltungPrompts::supermarktLoeschen(SupermarktLoeschFrage frage)
{
    const QString titel = t(QStringLiteral("supermarkt_loeschen"));
    OverlayDialog* d = titelDialog(_parent, QStringLiteral("supermarkt_loeschen_dialog"), titel, 420);
    QFrame* karte = d->karte();
    QVBoxLayout* l = d->karteLayout();
    QLabel* text = textLabel(loeschText(_texte, frage.supermarkt.name, frage.artikelAnzahl), karte);
    text->setObjectName(QStringLiteral("text"));
    l->addWidget(text);

    // These pointers stay null when the choice is not shown, and they also guard against the
    // widgets being gone after the await.
    QPointer<QRadioButton> verschieben;
    QPointer<QComboBox> ziel;
    // The move choice needs articles to move and at least one target; otherwise only the
    // confirmation text is shown.
    if (frage.artikelAnzahl > 0 && !frage.ziele.isEmpty()) {
        auto* gruppe = new QButtonGroup(d);
        verschieben = new QRadioButton(t(QStringLiteral("artikel_verschieben_nach")), karte);
        verschieben->setObjectName(QStringLiteral("artikel_verschieben"));
        verschieben->setAccessibleName(verschieben->text());
        // Moving is preselected, so the target box starts enabled.
        verschieben->setChecked(true);
        ziel = new QComboBox(karte);
        ziel->setObjectName(QStringLiteral("ziel_supermarkt"));
        ziel->setAccessibleName(verschieben->text());
        const qreal dpr = karte->devicePixelRatioF();
        for (const Supermarkt& s : std::as_const(frage.ziele))
            ziel->addItem(QIcon(kreisPixmap(farbeVon(s.farbe), 14, dpr)), s.name, s.id);
        auto* mitloeschen = new QRadioButton(t(QStringLiteral("liste_mitloeschen")), karte);
        mitloeschen->setObjectName(QStringLiteral("liste_loeschen"));
        mitloeschen->setAccessibleName(mitloeschen->text());
        gruppe->addButton(verschieben);
        gruppe->addButton(mitloeschen);
        // Choosing the other radio button unchecks the move button and so disables the target box.
        QObject::connect(verschieben.data(), &QRadioButton::toggled, ziel.data(), &QWidget::setEnabled);
        l->addWidget(verschieben);
        auto* einzug = new QHBoxLayout;
        einzug->setContentsMargins(24, 0, 0, 0);
        einzug->addWidget(ziel, 1);
        l->addLayout(einzug);
        l->addWidget(mitloeschen);
    }
    l->addSpacing(4);
    QPushButton* abbrechen = textKnopf(t(QStringLiteral("abbrechen")), QStringLiteral("abbrechen"), karte);
    QPushButton* loeschen = gefuellterKnopf(t(QStringLiteral("loeschen")), QStringLiteral("loeschen"), DialogFarben::rot, karte);
    // Cancel is the default button and has focus, so Enter cancels rather than deletes.
    abbrechen->setDefault(true);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(loeschen, &QPushButton::clicked, d, &QDialog::accept);
    l->addLayout(knopfZeile({abbrechen, loeschen}));
    abbrechen->setFocus();

    const int code = co_await oeffneUndWarte(d);
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    // zielId is set only when moving was chosen and a target is selected; otherwise the answer
    // stays default-constructed.
    SupermarktLoeschAntwort antwort;
    if (verschieben && ziel && verschieben->isChecked() && ziel->currentIndex() >= 0)
        antwort.zielId = ziel->currentData().toString();
    co_return antwort;
}

QCoro::Task<std::optional<QStringList>> GuiSupermarktVerwaltungPrompts::kategorieReihenfolge(QString titel,
                                                                                            QStringList reihenfolge,
                                                                                            QStringList standard)
{
    OverlayDialog* d = titelDialog(_parent, QStringLiteral("reihenfolge_dialog"), titel, 420);
    QFrame* karte = d->karte();
    QVBoxLayout* l = d->karteLayout();
    auto* liste = new ReihenfolgeListe(karte);
    liste->setObjectName(QStringLiteral("reihenfolge_liste"));
    liste->setAccessibleName(titel);
    liste->setFixedHeight(400);
    // The working order lives in the list's owner, here: the dialog's shared value.
    auto arbeit = std::make_shared<QStringList>(std::move(reihenfolge));
    fuelleReihenfolge(liste, *arbeit, 0);
    QObject::connect(liste, &ReihenfolgeListe::verschieben, liste, [liste, arbeit](int alt, int neu) {
        // When verschiebeNachAblage refuses the move, the list and its selection stay unchanged.
        if (!verschiebeNachAblage(*arbeit, alt, neu))
            return;
        // Selects the moved item at its new index; for example, alt 0 and neu 3 select row 2.
        fuelleReihenfolge(liste, *arbeit, alt < neu ? neu - 1 : neu);
    });
    l->addWidget(liste);

    QPushButton* abbrechen = textKnopf(t(QStringLiteral("abbrechen")), QStringLiteral("abbrechen"), karte);
    QPushButton* standardKnopf = textKnopf(QStringLiteral("Standard"), QStringLiteral("standard"), karte);
    QPushButton* speichern = gefuellterKnopf(t(QStringLiteral("speichern")), QStringLiteral("speichern"),
                                             DialogFarben::primaer, karte);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(standardKnopf, &QPushButton::clicked, liste, [liste, arbeit, standard] {
        *arbeit = standard;
        fuelleReihenfolge(liste, *arbeit, 0);
    });
    QObject::connect(speichern, &QPushButton::clicked, d, &QDialog::accept);
    l->addLayout(knopfZeile({abbrechen, standardKnopf, speichern}));
    liste->setFocus();

    const int code = co_await oeffneUndWarte(d);
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    // The shared list is still held by this frame after the await, so it can be read even though
    // the dialog's widgets may be gone.
    co_return *arbeit;
}

} // namespace korbly
