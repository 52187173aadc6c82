/*
 * Builds the main page's questions as OverlayDialogs and awaits each one through oeffneUndWarte,
 * turning its result code into the answer. Dialogs with several outcomes close with done() and a
 * code counted from antwortBasis, so the code alone carries the choice and nothing has to be read
 * after the dialog closes. The one exception is the count of the duplicate question, which is
 * guarded by a QPointer. Texts come from the injected lookup or from UiUebersetzer, through t(). A
 * cancelled, rejected or destroyed dialog gives an empty optional or false.
 */
#include "gui/dialoge/main_page_dialoge.h"

#include "core/text/ui_uebersetzer.h"
#include "gui/dialoge/dialog_basis.h"
#include "gui/dialoge/kategorie_loeschen_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSpinBox>
#include <QVBoxLayout>

namespace korbly {

namespace {

// Result codes of the dialogs beyond Rejected/Accepted: the chosen entry's index from here on.
constexpr int antwortBasis = 100;

// One square swatch of the colour dialog: a colour, or the light grey "X" that removes the colour.
class FarbFeld final : public QAbstractButton
{
public:
    // A fixed 48 px square with strong focus, so the swatches can be reached from the keyboard;
    // `aktuell` marks the colour currently set.
    FarbFeld(std::optional<QColor> farbe, bool aktuell, QWidget* parent)
        : QAbstractButton(parent)
        , _farbe(farbe)
        , _aktuell(aktuell)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(48, 48);
    }

    bool aktuell() const { return _aktuell; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // On the half pixel, so that the thin frame is one sharp pixel wide.
        const QRectF feld = QRectF(rect()).adjusted(4.5, 4.5, -4.5, -4.5);

        // The focus ring sits 1 px inside the widget, outside the swatch, which is drawn 4.5 px
        // in.
        if (hasFocus()) { // keyboard focus: a soft ring around the swatch
            p.setPen(QPen(DialogFarben::primaer.lighter(140), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9, 9);
        }

        const QColor fuellung = _farbe ? *_farbe : DialogFarben::hellGrau;
        // The current colour gets a 3 px frame in the primary colour; every other swatch gets a 1
        // px grey one.
        const QPen rahmen = _aktuell ? QPen(DialogFarben::primaer, 3) : QPen(DialogFarben::rahmenGrau, 1);
        p.setPen(rahmen);
        p.setBrush(fuellung);
        p.drawRoundedRect(feld, 6, 6);

        // A lightness above 245 covers white and near-white, e.g. #FFFFFF at 255. The inner
        // outline sits a further 7 px inside the swatch.
        if (_farbe && _farbe->lightness() > 245) { // white: a grey square outline makes it visible
            p.setPen(QPen(DialogFarben::mittelGrau, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(feld.adjusted(7, 7, -7, -7));
        }
        if (!_farbe) {
            QFont f = font();
            f.setPixelSize(20);
            f.setBold(true);
            p.setFont(f);
            p.setPen(DialogFarben::textGrau);
            p.drawText(feld, Qt::AlignCenter, QStringLiteral("X"));
        }
    }

private:
    std::optional<QColor> _farbe;
    bool _aktuell;
};

// Every dialog here sits in the middle of the window, with the default scrim and no extra style.
// `aussenKlick` decides whether a click on the scrim closes it, and the title serves as both
// window title and accessible name.
OverlayDialog* neuerDialog(QWidget* parent, const QString& objectName, const QString& titel, bool aussenKlick)
{
    auto* d = new OverlayDialog(parent, OverlayDialog::Lage::mitte, aussenKlick);
    d->setObjectName(objectName);
    d->setWindowTitle(titel);
    d->setAccessibleName(titel);
    return d;
}

// A confirmation: title, text, optional extra content, "abbrechen" and a red action button.
// The action closes the dialog with Accepted.
struct Bestaetigung
{
    OverlayDialog* dialog;
    QPushButton* aktion;
};

// `zusatz` is moved onto the card and placed between the text and the buttons. The action button
// is returned so that a caller can rewire it to a result code of its own.
Bestaetigung baueBestaetigung(QWidget* parent, const QString& objectName, const QString& titel, const QString& text,
                              const QString& abbrechenText, const QString& aktionText, const QString& aktionName,
                              QWidget* zusatz = nullptr)
{
    OverlayDialog* d = neuerDialog(parent, objectName, titel, true);
    d->setKartenBreite(420);
    QVBoxLayout* l = d->karteLayout();
    l->addWidget(titelLabel(titel, d->karte()));
    l->addWidget(textLabel(text, d->karte()));
    if (zusatz) {
        zusatz->setParent(d->karte());
        l->addWidget(zusatz);
    }
    l->addSpacing(4);
    QPushButton* abbrechen = textKnopf(abbrechenText, QStringLiteral("abbrechen"), d->karte());
    QPushButton* aktion = gefuellterKnopf(aktionText, aktionName, DialogFarben::rot, d->karte());
    // Cancel is the default button, so Enter never triggers the destructive action.
    abbrechen->setDefault(true);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(aktion, &QPushButton::clicked, d, &QDialog::accept);
    l->addLayout(knopfZeile({abbrechen, aktion}));
    return {d, aktion};
}

} // namespace

// The colour dialog's result code is an index into this list, so a swatch's position here decides
// which colour it returns.
const QStringList& GuiMainPagePrompts::farbPalette()
{
    static const QStringList palette = {
        QStringLiteral("#FFFFFF"), QStringLiteral("#FFD700"), QStringLiteral("#FFA500"), QStringLiteral("#FF6347"),
        QStringLiteral("#DC143C"), QStringLiteral("#FF69B4"), QStringLiteral("#9370DB"), QStringLiteral("#4169E1"),
        QStringLiteral("#00CED1"), QStringLiteral("#32CD32"), QStringLiteral("#808080"),
    };
    return palette;
}

GuiMainPagePrompts::GuiMainPagePrompts(QWidget* parent, TextLookup texte)
    : _parent(parent)
    , _texte(std::move(texte))
{
}

// Uses the injected lookup when it is set, otherwise UiUebersetzer.
QString GuiMainPagePrompts::t(const QString& key) const
{
    return _texte ? _texte(key) : UiUebersetzer::translate(key);
}

QCoro::Task<std::optional<QString>> GuiMainPagePrompts::waehleZielSupermarkt(QList<Supermarkt> kandidaten, int anzahl)
{
    const QString titel = t(QStringLiteral("artikel_verschieben"));
    OverlayDialog* d = neuerDialog(_parent, QStringLiteral("verschieben_dialog"), titel, true);
    d->setKartenBreite(400);
    QFrame* karte = d->karte();
    QVBoxLayout* l = d->karteLayout();
    l->addLayout(titelZeile(QStringLiteral("drive_file_move"), DialogFarben::primaer, titelLabel(titel, karte)));
    QLabel* zeile = textLabel(QString::number(anzahl) + QStringLiteral(" Artikel auswaehlen"), karte);
    zeile->setObjectName(QStringLiteral("anzahl_zeile"));
    l->addWidget(zeile);

    auto* liste = new QWidget;
    liste->setObjectName(QStringLiteral("scrollInhalt"));
    auto* listeLayout = new QVBoxLayout(liste);
    listeLayout->setContentsMargins(0, 0, 0, 0);
    listeLayout->setSpacing(2);
    // Device pixel ratio of the card, so the 18 px circles are drawn sharp on HiDPI screens. A
    // colour text that does not parse falls back to mid grey.
    const qreal dpr = karte->devicePixelRatioF();
    for (qsizetype i = 0; i < kandidaten.size(); ++i) {
        const Supermarkt& s = kandidaten[i];
        auto* knopf = new ZeilenKnopf(liste);
        knopf->setObjectName(QStringLiteral("ziel_") + s.id);
        knopf->setAccessibleName(s.name);
        auto* kreis = new QLabel(knopf);
        kreis->setPixmap(kreisPixmap(farbeAusText(s.farbe, DialogFarben::mittelGrau), 18, dpr));
        kreis->setFixedSize(18, 18);
        auto* name = new QLabel(s.name, knopf);
        name->setTextFormat(Qt::PlainText);
        name->setObjectName(QStringLiteral("name"));
        name->setProperty("rolle", "text");
        knopf->hinzufuegen(kreis);
        knopf->hinzufuegen(name, 1);
        // The i-th candidate closes with antwortBasis + i, e.g. the third with 102, which is read
        // back below as index 2.
        const int code = antwortBasis + static_cast<int>(i);
        QObject::connect(knopf, &QPushButton::clicked, d, [d, code] { d->done(code); });
        listeLayout->addWidget(knopf);
    }
    l->addWidget(new ScrollBereich(liste, karte), 1);

    QPushButton* abbrechen = textKnopf(t(QStringLiteral("abbrechen")), QStringLiteral("abbrechen"), karte);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    l->addLayout(knopfZeile({abbrechen}));

    const int code = co_await oeffneUndWarte(d);
    // Rejected (0), also given for a destroyed dialog, becomes -100 here; that is out of range and
    // gives nullopt.
    const qsizetype index = code - antwortBasis;
    if (index >= 0 && index < kandidaten.size())
        co_return kandidaten[index].id;
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> GuiMainPagePrompts::bestaetigeAlleLoeschen()
{
    // Created without a parent and handed to SchalterZeile; baueBestaetigung then moves that row
    // onto the card.
    auto* check = new QCheckBox;
    check->setObjectName(QStringLiteral("auch_kategorien_loeschen"));
    check->setCursor(Qt::PointingHandCursor);
    auto* checkZeile = new SchalterZeile(check);
    checkZeile->setObjectName(QStringLiteral("auch_kategorien_zeile"));
    checkZeile->setTexte(t(QStringLiteral("auch_kategorien_loeschen")),
                         t(QStringLiteral("loescht_kategorien_mit_produkten")));

    Bestaetigung b = baueBestaetigung(_parent, QStringLiteral("alle_loeschen_dialog"),
                                      t(QStringLiteral("alle_artikel_loeschen")),
                                      t(QStringLiteral("aktion_nicht_rueckgaengig")), t(QStringLiteral("abbrechen")),
                                      t(QStringLiteral("loeschen")), QStringLiteral("loeschen"), checkZeile);
    // The check box's state travels in the result code, so nothing is read from the closed dialog.
    QObject::disconnect(b.aktion, &QPushButton::clicked, b.dialog, &QDialog::accept);
    OverlayDialog* d = b.dialog;
    QObject::connect(b.aktion, &QPushButton::clicked, d,
                     [d, check] { d->done(antwortBasis + (check->isChecked() ? 1 : 0)); });

    const int code = co_await oeffneUndWarte(d);
    // 100 means delete without the categories (false) and 101 means delete with them (true);
    // Cancel, Escape or destruction give nullopt.
    if (code == antwortBasis || code == antwortBasis + 1)
        co_return code == antwortBasis + 1;
    co_return std::nullopt;
}

QCoro::Task<bool> GuiMainPagePrompts::bestaetigeZuruecksetzen()
{
    Bestaetigung b = baueBestaetigung(_parent, QStringLiteral("zuruecksetzen_dialog"),
                                      t(QStringLiteral("alles_zuruecksetzen")),
                                      t(QStringLiteral("alle_kategorien_artikel_geloescht")),
                                      t(QStringLiteral("abbrechen")), t(QStringLiteral("zuruecksetzen")),
                                      QStringLiteral("zuruecksetzen"));
    const int code = co_await oeffneUndWarte(b.dialog);
    // Only the red action button accepts; any other way of closing counts as no.
    co_return code == QDialog::Accepted;
}

QCoro::Task<std::optional<FarbWahl>> GuiMainPagePrompts::waehleFarbe(std::optional<QString> aktuelleFarbe)
{
    const QString titel = t(QStringLiteral("farbe_waehlen"));
    OverlayDialog* d = neuerDialog(_parent, QStringLiteral("farbe_dialog"), titel, true);
    d->setKartenBreite(400);
    QFrame* karte = d->karte();
    QVBoxLayout* l = d->karteLayout();
    l->addWidget(titelLabel(titel, karte));

    const QStringList& palette = farbPalette();
    // "No colour" means nullopt or an empty text; then no swatch is marked and no remove swatch is
    // added.
    const bool hatFarbe = aktuelleFarbe.has_value() && !aktuelleFarbe->isEmpty();
    auto* raster = new QGridLayout;
    raster->setSpacing(6);
    constexpr int spalten = 6;
    for (qsizetype i = 0; i < palette.size(); ++i) {
        const QString& farbe = palette[i];
        // Compared case-insensitively, so a stored "#ffd700" marks the "#FFD700" swatch.
        const bool aktuell = hatFarbe && farbe.compare(*aktuelleFarbe, Qt::CaseInsensitive) == 0;
        auto* feld = new FarbFeld(QColor::fromString(farbe), aktuell, karte);
        // Named after the hex digits without the '#', e.g. "farbe_FFD700".
        feld->setObjectName(QStringLiteral("farbe_") + farbe.mid(1));
        feld->setAccessibleName(farbe);
        feld->setToolTip(farbe);
        const int code = antwortBasis + static_cast<int>(i);
        QObject::connect(feld, &QAbstractButton::clicked, d, [d, code] { d->done(code); });
        // With six columns, the 11 palette colours fill row 0 and columns 0 to 4 of row 1.
        raster->addWidget(feld, static_cast<int>(i / spalten), static_cast<int>(i % spalten));
    }
    if (hatFarbe) {
        auto* entfernen = new FarbFeld(std::nullopt, false, karte);
        entfernen->setObjectName(QStringLiteral("farbe_entfernen"));
        const QString name = t(QStringLiteral("farbe")) + QStringLiteral(": ") + t(QStringLiteral("loeschen"));
        entfernen->setAccessibleName(name);
        entfernen->setToolTip(name);
        // The remove swatch takes the slot after the palette: index 11, which is row 1, column 5.
        const int index = static_cast<int>(palette.size());
        // Closes with Accepted (1), which is below antwortBasis and so cannot clash with a palette
        // code.
        QObject::connect(entfernen, &QAbstractButton::clicked, d, [d] { d->done(QDialog::Accepted); });
        raster->addWidget(entfernen, index / spalten, index % spalten);
    }
    auto* rasterZeile = new QHBoxLayout;
    // Stretches on both sides centre the grid on the card.
    rasterZeile->addStretch(1);
    rasterZeile->addLayout(raster);
    rasterZeile->addStretch(1);
    l->addLayout(rasterZeile);

    QPushButton* abbrechen = textKnopf(t(QStringLiteral("abbrechen")), QStringLiteral("abbrechen"), karte);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    l->addLayout(knopfZeile({abbrechen}));

    const int code = co_await oeffneUndWarte(d);
    // Accepted means "remove the colour", a FarbWahl without a colour; a plain nullopt means the
    // dialog was cancelled.
    if (code == QDialog::Accepted)
        co_return FarbWahl{std::nullopt};
    const qsizetype index = code - antwortBasis;
    if (index >= 0 && index < palette.size())
        co_return FarbWahl{palette[index]};
    co_return std::nullopt;
}

QCoro::Task<std::optional<KategorieLoeschenAntwort>> GuiMainPagePrompts::kategorieLoeschen(KategorieLoeschenFrage frage)
{
    // zeigeKategorieLoeschenDialog calls its lookup without a check, so the fallback to
    // UiUebersetzer is wrapped into a TextLookup here instead of passing an empty one on.
    TextLookup texte = _texte ? _texte : TextLookup([](const QString& key) { return UiUebersetzer::translate(key); });
    co_return co_await zeigeKategorieLoeschenDialog(_parent, std::move(frage), std::move(texte),
                                                    [](const QString& name) { return UiUebersetzer::translateProduct(name); });
}

QCoro::Task<bool> GuiMainPagePrompts::bestaetigeUpdate(QString version, bool mitDownload)
{
    // These texts are German in every interface language.
    const QString titel = QStringLiteral("Update verfügbar");
    // Outside clicks do not close this dialog.
    OverlayDialog* d = neuerDialog(_parent, QStringLiteral("update_dialog"), titel, false);
    d->setKartenBreite(420);
    QFrame* karte = d->karte();
    QVBoxLayout* l = d->karteLayout();
    l->addLayout(titelZeile(QStringLiteral("system_update"), DialogFarben::bernstein, titelLabel(titel, karte)));
    QLabel* neu = textLabel(QStringLiteral("Eine neue Version (") + version + QStringLiteral(") ist verfügbar."), karte);
    neu->setObjectName(QStringLiteral("version_text"));
    l->addWidget(neu);
    QLabel* frage = textLabel(QStringLiteral("Möchten Sie die App jetzt aktualisieren?"), karte);
    frage->setObjectName(QStringLiteral("frage_text"));
    l->addWidget(frage);
    l->addSpacing(4);

    QPushButton* spaeter = textKnopf(QStringLiteral("Später"), QStringLiteral("spaeter"), karte);
    QObject::connect(spaeter, &QPushButton::clicked, d, &QDialog::reject);
    // Without a download there is only the later button, which becomes the default, and the answer
    // below is always false.
    if (mitDownload) {
        QPushButton* jetzt = gefuellterKnopf(QStringLiteral("Jetzt aktualisieren"), QStringLiteral("jetzt_aktualisieren"),
                                             DialogFarben::primaer, karte);
        jetzt->setDefault(true);
        QObject::connect(jetzt, &QPushButton::clicked, d, &QDialog::accept);
        l->addLayout(knopfZeile({spaeter, jetzt}));
    } else {
        spaeter->setDefault(true);
        l->addLayout(knopfZeile({spaeter}));
    }

    const int code = co_await oeffneUndWarte(d);
    co_return mitDownload && code == QDialog::Accepted;
}

QCoro::Task<std::optional<DuplikatAntwort>> GuiMainPagePrompts::frageDuplikat(DuplikatFrage frage)
{
    const QString titel = t(QStringLiteral("artikel_existiert"));
    OverlayDialog* d = neuerDialog(_parent, QStringLiteral("duplikat_dialog"), titel, true);
    d->setKartenBreite(420);
    QFrame* karte = d->karte();
    QVBoxLayout* l = d->karteLayout();
    l->addWidget(titelLabel(titel, karte));
    QLabel* text = textLabel(frage.text, karte);
    text->setObjectName(QStringLiteral("duplikat_text"));
    l->addWidget(text);
    // The supermarket and the category appear as two subtitle lines under the text.
    for (const QString& zeile : {frage.supermarkt, frage.kategorie}) {
        QLabel* klein = untertitelLabel(zeile, karte);
        l->addWidget(klein);
    }
    auto* reihe = new QHBoxLayout;
    QLabel* beschriftung = textLabel(t(QStringLiteral("anzahl_hinzufuegen")), karte);
    auto* anzahl = new QSpinBox(karte);
    anzahl->setObjectName(QStringLiteral("duplikat_anzahl"));
    anzahl->setAccessibleName(beschriftung->text());
    anzahl->setRange(1, 999);
    // The suggestion is clamped into the spin box's range of 1 to 999, e.g. 0 becomes 1 and 5000
    // becomes 999.
    anzahl->setValue(static_cast<int>(std::clamp<qint64>(frage.vorschlag, 1, 999)));
    // The label is the spin box's buddy, so the label's mnemonic moves focus to the count.
    beschriftung->setBuddy(anzahl);
    reihe->addWidget(beschriftung, 1);
    reihe->addWidget(anzahl);
    l->addLayout(reihe);

    constexpr int beibehaltenCode = antwortBasis;
    constexpr int hinzufuegenCode = antwortBasis + 1;
    QPushButton* abbrechen = textKnopf(t(QStringLiteral("abbrechen")), QStringLiteral("abbrechen"), karte);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    QPushButton* behalten = textKnopf(t(QStringLiteral("beibehalten")), QStringLiteral("beibehalten"), karte);
    QObject::connect(behalten, &QPushButton::clicked, d, [d] { d->done(beibehaltenCode); });
    QPushButton* dazu = gefuellterKnopf(t(QStringLiteral("hinzufuegen")), QStringLiteral("hinzufuegen"),
                                        DialogFarben::primaer, karte);
    dazu->setDefault(true);
    QObject::connect(dazu, &QPushButton::clicked, d, [d] { d->done(hinzufuegenCode); });
    l->addLayout(knopfZeile({abbrechen, behalten, dazu}));
    // The count is given focus before the dialog opens; fokusHinein leaves focus alone when it is
    // already inside the dialog.
    anzahl->setFocus();

    // The dialog is deleted only later: its count is still there when it has closed.
    QPointer<QSpinBox> feld(anzahl);
    const int code = co_await oeffneUndWarte(d);
    // Keep answers true with a count of 0. Add answers false with the spin box's value, which is
    // read only while the spin box still exists.
    if (code == beibehaltenCode)
        co_return DuplikatAntwort{true, 0};
    if (code == hinzufuegenCode && feld)
        co_return DuplikatAntwort{false, feld->value()};
    co_return std::nullopt;
}

} // namespace korbly
