/*
 * Builds the category management page's questions as overlay dialogs and hands the answers back as
 * coroutine results. Each dialog prompt makes its dialog through `neuerDialog`, connects its
 * buttons to accept or reject, awaits `oeffneUndWarte` and only then reads the answer kept in
 * shared state; any result other than `QDialog::Accepted` gives `std::nullopt`. The editor and
 * delete questions are passed on, to the supplied `Editor` function and to
 * `zeigeKategorieLoeschenDialog`. All translated texts use the language given at construction.
 */
#include "gui/seiten/kategorie_verwaltung/kategorien_verwaltung_dialoge.h"

#include "core/text/ui_texte.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/dialoge/dialog_basis.h"
#include "gui/dialoge/kategorie_loeschen_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace korbly {

namespace {

// Style sheet given to every dialog from `neuerDialog`: the dynamic property "rolle" picks either
// the checkable selection chips, whose `:checked` state shows the choice, or the plain target chip
// labels.
const char* const chipStil = R"(
QPushButton[rolle="chip"] { background: #F5F5F5; color: #212121; border: 1px solid #BDBDBD; border-radius: 14px;
                            padding: 5px 12px; text-align: left; }
QPushButton[rolle="chip"]:checked { background: #D6E6FA; color: #0D3C75; border: 1px solid #1976D2; font-weight: 600; }
QPushButton[rolle="chip"]:focus { border: 2px solid #1976D2; }
QLabel[rolle="zielchip"] { background: #F5F5F5; color: #424242; border: 1px solid #E0E0E0; border-radius: 14px;
                           padding: 5px 12px; }
)";

// Centered overlay over `parent` with a dark backdrop at alpha 110 of 255, carrying the chip
// style. Object name, window title and accessible name are all set, and the title label is put in
// first, so every later widget goes below it.
OverlayDialog* neuerDialog(QWidget* parent, const QString& objectName, const QString& titel, int breite)
{
    auto* d = new OverlayDialog(parent, OverlayDialog::Lage::mitte, true, QColor(0, 0, 0, 110), QString::fromLatin1(chipStil));
    d->setObjectName(objectName);
    d->setWindowTitle(titel);
    d->setAccessibleName(titel);
    d->setKartenBreite(breite);
    d->karteLayout()->addWidget(titelLabel(titel, d->karte()));
    return d;
}

} // namespace

GuiKategorienVerwaltungPrompts::GuiKategorienVerwaltungPrompts(QWidget* parent, QString sprache, Editor editor)
    : _parent(parent)
    , _sprache(std::move(sprache))
    , _editor(std::move(editor))
{
}

// Looks `key` up in `UiTexte` for the stored language; `key` is read as Latin-1.
QString GuiKategorienVerwaltungPrompts::t(const char* key) const
{
    return UiTexte::translate(QString::fromLatin1(key), _sprache);
}

// With no editor function this returns `std::nullopt` at once, the same result as a cancelled
// edit.
QCoro::Task<std::optional<Kategorie>> GuiKategorienVerwaltungPrompts::kategorieEditor(KategorieEditorEingabe eingabe)
{
    if (!_editor)
        co_return std::nullopt;
    co_return co_await _editor(std::move(eingabe));
}

QCoro::Task<std::optional<KategorieLoeschenAntwort>> GuiKategorienVerwaltungPrompts::kategorieLoeschen(KategorieLoeschenFrage frage)
{
    // The language is copied into the translating lambda, so the lambda holds its own value and
    // does not reach through `this`.
    const QString sprache = _sprache;
    co_return co_await zeigeKategorieLoeschenDialog(
        _parent, std::move(frage), [sprache](const QString& key) { return UiTexte::translate(key, sprache); },
        [](const QString& name) { return UiUebersetzer::translateProduct(name); });
}

// Returns the chosen positions into `kategorien` in the order they were clicked, and only when at
// least two were chosen.
QCoro::Task<std::optional<QList<int>>> GuiKategorienVerwaltungPrompts::zusammenfuehrenAuswahl(QList<Kategorie> kategorien)
{
    OverlayDialog* d = neuerDialog(_parent, QStringLiteral("zusammenfuehren_auswahl_dialog"), t("kategorien_zusammenfuehren"), 460);
    QFrame* karte = d->karte();
    QVBoxLayout* l = d->karteLayout();
    auto* inhalt = new QWidget;
    inhalt->setObjectName(QStringLiteral("scrollInhalt"));
    auto* il = new QVBoxLayout(inhalt);
    il->setContentsMargins(0, 0, 0, 0);
    il->setSpacing(8);
    il->addWidget(textLabel(QStringLiteral("Wählen Sie die Kategorien, die zusammengeführt werden sollen:"), inhalt));

    // Held in a `shared_ptr` because the click handlers, `zeichne` and the code after the await
    // all read and change the same list.
    auto auswahl = std::make_shared<QList<int>>(); // positions in the order they were chosen
    auto* chipGitter = new QGridLayout;
    chipGitter->setSpacing(6);
    QList<QPushButton*> chips;
    for (int i = 0; i < kategorien.size(); ++i) {
        // A button's text takes "&" as a shortcut mark: the name is written with it doubled.
        const QString anzeige = KategorienVerwaltungState::anzeigeName(kategorien[i]);
        // For example "Obst & Gemüse" is shown as "Obst && Gemüse", so it displays one "&" and no
        // shortcut; the accessible name keeps the unchanged text.
        auto* chip = new QPushButton(QString(anzeige).replace(u'&', QStringLiteral("&&")), inhalt);
        chip->setObjectName(QStringLiteral("auswahl_") + QString::number(i));
        chip->setProperty("rolle", "chip");
        chip->setCheckable(true);
        chip->setAccessibleName(anzeige);
        chip->setCursor(Qt::PointingHandCursor);
        // Two columns filled row by row: position 5 goes to row 2, column 1.
        chipGitter->addWidget(chip, i / 2, i % 2);
        chips << chip;
    }
    il->addLayout(chipGitter);
    l->addWidget(new ScrollBereich(inhalt, karte), 1);
    // The targets below the scrolling choice, so that they are seen whatever was chosen.
    QLabel* zielTitel = new QLabel(QStringLiteral("Zielkategorie:"), karte);
    zielTitel->setTextFormat(Qt::PlainText);
    zielTitel->setStyleSheet(QStringLiteral("font-weight: 600;"));
    l->addWidget(zielTitel);
    auto* zielFeld = new QWidget(karte);
    auto* zielZeile = new QGridLayout(zielFeld);
    zielZeile->setContentsMargins(0, 0, 0, 0);
    zielZeile->setSpacing(6);
    l->addWidget(zielFeld);
    QLabel* anzahl = untertitelLabel(QString(), karte);
    anzahl->setObjectName(QStringLiteral("auswahl_anzahl"));
    l->addWidget(anzahl);

    QPushButton* abbrechen = textKnopf(t("abbrechen"), QStringLiteral("abbrechen"), karte);
    QPushButton* weiter = gefuellterKnopf(QStringLiteral("Weiter"), QStringLiteral("weiter"), DialogFarben::primaer, karte);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(weiter, &QPushButton::clicked, d, &QDialog::accept);
    l->addLayout(knopfZeile({abbrechen, weiter}));

    // Rebuilds the whole view from `auswahl` on every change: check states, target chips, the
    // count line and whether Weiter is enabled. It captures copies of the chip list and of the
    // categories.
    const auto zeichne = [d, auswahl, chips, kategorien, zielZeile, zielFeld, anzahl, weiter] {
        for (int i = 0; i < chips.size(); ++i)
            chips[i]->setChecked(auswahl->contains(i));
        // The target chips: one per selected category in list order, without action.
        while (QLayoutItem* item = zielZeile->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        int n = 0;
        for (int i = 0; i < kategorien.size(); ++i) {
            if (!auswahl->contains(i))
                continue;
            // Targets follow list order, not click order: clicking 3 and then 0 shows "ziel_0"
            // then "ziel_3", while the result stays [3, 0]. Plain text keeps names from being read
            // as rich text, and `show()` is needed because the label joins a parent that is
            // already visible.
            auto* ziel = new QLabel(KategorienVerwaltungState::anzeigeName(kategorien[i]), zielFeld);
            ziel->setTextFormat(Qt::PlainText);
            ziel->setObjectName(QStringLiteral("ziel_") + QString::number(i));
            ziel->setProperty("rolle", "zielchip");
            zielZeile->addWidget(ziel, n / 2, n % 2);
            ziel->show();
            ++n;
        }
        // The count is shown only from two selected categories up; with one or none the line is
        // empty and hidden.
        anzahl->setText(auswahl->size() > 1 ? QString::number(auswahl->size()) + QStringLiteral(" Kategorien ausgewählt")
                                            : QString());
        anzahl->setVisible(auswahl->size() > 1);
        weiter->setEnabled(auswahl->size() >= 2);
        // The dialog grows with the target chips.
        d->karteLayout()->activate();
        d->anpassen();
    };
    for (int i = 0; i < chips.size(); ++i) {
        // Choosing adds the position; choosing again removes it (a wrong choice can be corrected).
        QObject::connect(chips[i], &QPushButton::clicked, d, [auswahl, i, zeichne] {
            // `removeOne` returns false when the position was not chosen yet, and then it is
            // appended. Clicking 2, 0, 2 leaves [0].
            if (!auswahl->removeOne(i))
                auswahl->append(i);
            zeichne();
        });
    }
    // First draw before the dialog opens: no chip checked, count hidden, Weiter disabled.
    zeichne();
    const int code = co_await oeffneUndWarte(d);
    // The size is checked again after closing, so an accept that arrives with fewer than two
    // positions still gives `std::nullopt`.
    if (code != QDialog::Accepted || auswahl->size() < 2)
        co_return std::nullopt;
    co_return *auswahl;
}

QCoro::Task<std::optional<ZusammenfuehrenAntwort>> GuiKategorienVerwaltungPrompts::zusammenfuehrenName(QString vorschlag)
{
    OverlayDialog* d = neuerDialog(_parent, QStringLiteral("zusammenfuehren_name_dialog"), t("zielkategorie_waehlen"), 440);
    QFrame* karte = d->karte();
    QVBoxLayout* l = d->karteLayout();
    l->addWidget(textLabel(t("name_neue_kategorie"), karte));
    // Starts with the suggested name; `selectAll` further down lets typing replace it at once.
    auto* feld = new QLineEdit(vorschlag, karte);
    feld->setObjectName(QStringLiteral("kategoriename"));
    feld->setPlaceholderText(t("kategoriename"));
    feld->setAccessibleName(t("kategoriename"));
    l->addWidget(feld);
    l->addWidget(untertitelLabel(QStringLiteral("Produkte werden zusammengeführt und duplikate entfernt."), karte));
    auto* check = new QCheckBox(karte);
    check->setObjectName(QStringLiteral("urspruengliche_loeschen"));
    // Deleting the original categories is preselected.
    check->setChecked(true);
    check->setAccessibleName(t("urspruengliche_loeschen"));
    auto* zeile = new SchalterZeile(check, karte);
    zeile->setTexte(t("urspruengliche_loeschen"), t("kategorien_zusammen"));
    l->addWidget(zeile);
    QPushButton* abbrechen = textKnopf(t("abbrechen"), QStringLiteral("abbrechen"), karte);
    QPushButton* zusammen = gefuellterKnopf(QStringLiteral("Zusammenführen"), QStringLiteral("zusammenfuehren"),
                                            DialogFarben::primaer, karte);
    zusammen->setDefault(true);
    l->addLayout(knopfZeile({abbrechen, zusammen}));
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    // A blank name does nothing.
    const auto bestaetigen = [d, feld] {
        if (!feld->text().trimmed().isEmpty())
            d->accept();
    };
    QObject::connect(zusammen, &QPushButton::clicked, d, bestaetigen);
    QObject::connect(feld, &QLineEdit::returnPressed, d, bestaetigen);
    feld->setFocus();
    feld->selectAll();

    auto antwort = std::make_shared<ZusammenfuehrenAntwort>();
    // The answer is read while handling `accepted`, so the code after the await needs no widget.
    // The name is stored trimmed.
    QObject::connect(d, &QDialog::accepted, d, [antwort, feld, check] {
        antwort->name = feld->text().trimmed();
        antwort->urspruenglicheLoeschen = check->isChecked();
    });
    const int code = co_await oeffneUndWarte(d);
    // Cancel or any other close gives `std::nullopt`, and `antwort` is then never read.
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return *antwort;
}

} // namespace korbly
