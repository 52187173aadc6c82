/*
 * Builds the centred overlay dialogs used for exporting and importing lists: a text prompt, export
 * and import option sheets, an import-mode choice, file pickers and a progress dialog. Every
 * coroutine returns nullopt without showing anything when there is no parent. Otherwise it builds
 * an OverlayDialog, awaits oeffneUndWarte and maps the result code to an optional value. The
 * option dialogs keep their choices in one shared options object, which the controls write into
 * through the pointers in ModusWerte. A single redraw function, installed only after all controls
 * exist, pushes those values back into the chips and refits the card. Texts come from the supplied
 * lookup, or from the translator when there is none.
 */
#include "gui/dialoge/austausch/austausch_dialoge.h"

#include "core/state/kategorien_verwaltung_state.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/dialoge/dialog_basis.h"
#include "gui/hauptseite/kategorie_section_chips.h"
#include "gui/material_icons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <memory>

namespace korbly {

namespace {

// Result codes beyond Rejected/Accepted.
constexpr int ersetzenCode = 100;
// importModus ends its dialog with these codes through done(). Every other code, including a
// rejection's 0, maps to no answer.
constexpr int hinzufuegenCode = 101;

// Handed to every dialog by neuerDialog. Chips, name chips, headings and count labels are matched
// through the dynamic "rolle" property that the helpers below set.
const char* const austauschStil = R"(
QPushButton[rolle="chip"] {
    background: #FFFFFF; color: #424242; border: 1px solid #BDBDBD; border-radius: 8px;
    padding: 6px 12px; font-size: 13px; min-height: 18px;
}
QPushButton[rolle="chip"]:hover { background: #F5F5F5; }
QPushButton[rolle="chip"]:checked { background: #D6E6FA; color: #0D3C75; border: 1px solid #1976D2; }
QPushButton[rolle="chip"]:focus { border: 2px solid #1976D2; }
QPushButton[rolle="namenchip"] {
    background: #D6E6FA; color: #0D3C75; border: 1px solid #D6E6FA; border-radius: 8px;
    padding: 5px 10px; font-size: 13px; font-weight: 600; min-height: 18px;
}
QPushButton[rolle="namenchip"]:hover { background: #C5DAF6; }
QPushButton[rolle="namenchip"]:focus { border: 2px solid #1976D2; }
QLabel[rolle="ueberschrift"] { color: #212121; font-size: 15px; font-weight: 600; }
QLabel[rolle="anzahl"] { color: #1976D2; font-size: 12px; }
QCheckBox { color: #424242; font-size: 14px; spacing: 10px; }
QComboBox { padding: 6px 10px; border: 1px solid #BDBDBD; border-radius: 8px; background: #FFFFFF; min-height: 20px; }
QComboBox:focus { border: 2px solid #1976D2; }
QLineEdit { padding: 8px 10px; border: 1px solid #BDBDBD; border-radius: 8px; background: #FFFFFF; font-size: 14px; }
QLineEdit:focus { border: 2px solid #1976D2; }
QProgressBar { border: none; border-radius: 4px; background: #E0E0E0; height: 8px; text-align: center; }
QProgressBar::chunk { border-radius: 4px; background: #1976D2; }
)";

// Each dialog here sits in the middle over a black backdrop of alpha 110 and starts with its title
// label. Callers append their content to karteLayout below it.
OverlayDialog* neuerDialog(QWidget* parent, const QString& objectName, const QString& titel, int breite)
{
    auto* d = new OverlayDialog(parent, OverlayDialog::Lage::mitte, false, QColor(0, 0, 0, 110),
                                QString::fromLatin1(austauschStil));
    d->setObjectName(objectName);
    d->setWindowTitle(titel);
    d->setAccessibleName(titel);
    d->setKartenBreite(breite);
    d->karteLayout()->addWidget(titelLabel(titel, d->karte()));
    return d;
}

// The button Enter presses wherever the focus is in the dialog (but on another button, which Enter
// presses itself). It is no auto-default button: a dialog drawn inside the window is no window of its
// own, and an auto-default button would lose its default state for good once the focus left it.
void alsBestaetigung(QPushButton* knopf)
{
    knopf->setAutoDefault(false);
    knopf->setDefault(true);
}

// A button's text takes "&" as a shortcut mark: a name is shown with it doubled.
QString maskiert(QString text)
{
    // For example, "Obst & Gemüse" becomes "Obst && Gemüse", which the button shows with one & and
    // no shortcut.
    return text.replace(u'&', QStringLiteral("&&"));
}

QString mitAnzahl(QString text, qsizetype anzahl)
{
    // Replaces every "{count}", so "{count} selected" with 3 gives "3 selected". Text without the
    // marker is returned unchanged.
    return text.replace(QStringLiteral("{count}"), QString::number(anzahl));
}

QLabel* ueberschrift(const QString& text, const QString& objectName, QWidget* parent)
{
    QLabel* l = textLabel(text, parent);
    l->setObjectName(objectName);
    // The property selects the QLabel[rolle="ueberschrift"] rule of the style sheet.
    l->setProperty("rolle", "ueberschrift");
    return l;
}

// A chip that can be chosen: a check mark in front of its text while chosen. Enter in the dialog
// still confirms the dialog (the chip is no auto-default button); Space chooses.
QPushButton* neuerChip(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* c = new QPushButton(maskiert(text), parent);
    c->setObjectName(objectName);
    c->setAccessibleName(text);
    c->setProperty("rolle", "chip");
    c->setCheckable(true);
    c->setAutoDefault(false);
    c->setCursor(Qt::PointingHandCursor);
    c->setIconSize(QSize(16, 16));
    // The icon follows toggled, so it also changes when zeichne sets the state from the values,
    // not only on clicks.
    QObject::connect(c, &QPushButton::toggled, c, [c](bool an) {
        c->setIcon(an ? MaterialIcons::icon(QStringLiteral("check"), DialogFarben::aufPrimaerContainer, 16) : QIcon());
    });
    return c;
}

// A widget whose chips wrap over several lines.
QWidget* chipFeld(QWidget* parent, QList<QPushButton*>& chips,
                  const QList<std::pair<QString, QString>>& eintraege) // object name, text
{
    auto* feld = new QWidget(parent);
    auto* fluss = new FlussLayout(feld, 8, 8);
    fluss->setContentsMargins(0, 0, 0, 0);
    for (const auto& [name, text] : eintraege) {
        QPushButton* c = neuerChip(text, name, feld);
        fluss->addWidget(c);
        chips << c;
    }
    return feld;
}

// The row of a check box for a new name and, while a name is set, a chip showing the name with a
// close icon. The check box is ticked exactly while a name is set.
class NamensZeile final : public QWidget
{
public:
    NamensZeile(const QString& text, const QString& objectName, const QString& entfernenText, QWidget* parent)
        : QWidget(parent)
        , check(new QCheckBox(text, this))
        , chip(new QPushButton(this))
    {
        setObjectName(objectName + QStringLiteral("_zeile"));
        check->setObjectName(objectName);
        check->setAccessibleName(text);
        check->setCursor(Qt::PointingHandCursor);
        chip->setObjectName(objectName + QStringLiteral("_chip"));
        chip->setProperty("rolle", "namenchip");
        chip->setAutoDefault(false);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setIcon(MaterialIcons::icon(QStringLiteral("close"), DialogFarben::aufPrimaerContainer, 16));
        chip->setIconSize(QSize(16, 16));
        chip->setLayoutDirection(Qt::RightToLeft); // the close icon at the chip's end
        chip->setAccessibleDescription(entfernenText);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(10);
        l->addWidget(check);
        l->addWidget(chip);
        l->addStretch(1);
    }

    void zeige(const QString& name)
    {
        // Setting the box from the value emits none of the box's signals while the blocker lives.
        const QSignalBlocker sperre(check);
        check->setChecked(!name.isEmpty());
        // Names wider than 220 px are cut with an ellipsis. The tooltip carries the full name only
        // when it was cut.
        const QString kurz = chip->fontMetrics().elidedText(name, Qt::ElideRight, 220);
        chip->setText(maskiert(kurz));
        chip->setAccessibleName(name);
        chip->setToolTip(kurz == name ? QString() : name);
        // An empty name unticks the box and hides the chip, so box and chip always agree with the
        // stored name.
        chip->setVisible(!name.isEmpty());
    }

    QCheckBox* check;
    QPushButton* chip;
};

// The values one block edits, in the dialog's options.
struct ModusWerte
{
    // Points into the options object the dialog fills. The block writes through these on clicks
    // and reads them in zeichne, so that object must outlive every click on the block's controls.
    QString* modus;
    QStringList* auswahl;
    QString* name;
};

// How a block looks.
struct ModusBlockAufbau
{
    QString praefix; // object names praefix + "_alle" / "_einzelne"
    QString alleText;
    QString einzelneText;
    QList<std::pair<QString, QString>> chips; // object name, text
    // Parallel to chips by index. zeichne and verbinde pair chips[i] with schluessel[i], so both
    // lists need the same length.
    QStringList schluessel;                   // the value of each chip in the selection
    QString anzahlText;                       // with "{count}"; empty: no count line
    QString anzahlName;
    QString nameText;
    QString nameObjekt;
    // The import dialogs set this to false, so their rename row shows in mode "alle".
    bool nameInEinzeln = true; // the name row shows in mode "einzelne" (else in mode "alle")
};

// Two mutually exclusive mode chips ("alle", "einzelne"), the single choices shown in mode
// "einzelne" with their count, and the new-name row.
struct ModusBlock
{
    ModusBlockAufbau aufbau;
    ModusWerte werte;
    QWidget* widget = nullptr;
    QPushButton* alle = nullptr;
    QPushButton* einzelne = nullptr;
    QWidget* einzeln = nullptr;
    QList<QPushButton*> chips;
    QLabel* anzahl = nullptr;
    NamensZeile* name = nullptr;

    void zeichne() const
    {
        // Any mode other than "einzelne", including an empty one, is drawn as "alle".
        const bool einzelnModus = *werte.modus == QLatin1String("einzelne");
        alle->setChecked(!einzelnModus);
        einzelne->setChecked(einzelnModus);
        einzeln->setVisible(einzelnModus);
        for (qsizetype i = 0; i < chips.size(); ++i)
            chips[i]->setChecked(werte.auswahl->contains(aufbau.schluessel[i]));
        if (anzahl) {
            anzahl->setText(mitAnzahl(aufbau.anzahlText, werte.auswahl->size()));
            // The count line is hidden while nothing is chosen; with two keys chosen it reads the
            // text with "{count}" replaced by 2.
            anzahl->setVisible(!werte.auswahl->isEmpty());
        }
        // Export blocks (true) show the name row in "einzelne", and import blocks (false) show it
        // in "alle".
        name->setVisible(aufbau.nameInEinzeln == einzelnModus);
        name->zeige(*werte.name);
    }
};

std::shared_ptr<ModusBlock> baueModusBlock(QWidget* parent, ModusBlockAufbau aufbau, ModusWerte werte,
                                           const QString& entfernenText)
{
    auto b = std::make_shared<ModusBlock>();
    b->werte = werte;
    b->widget = new QWidget(parent);
    // The block's object name follows the prefix: "supermaerkte" gives supermarkt_block, and any
    // other prefix gives kategorie_block.
    b->widget->setObjectName(aufbau.praefix == QLatin1String("supermaerkte") ? QStringLiteral("supermarkt_block")
                                                                              : QStringLiteral("kategorie_block"));
    auto* l = new QVBoxLayout(b->widget);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);

    QList<QPushButton*> modusChips;
    l->addWidget(chipFeld(b->widget, modusChips,
                          {{aufbau.praefix + QStringLiteral("_alle"), aufbau.alleText},
                           {aufbau.praefix + QStringLiteral("_einzelne"), aufbau.einzelneText}}));
    // chipFeld appends in entry order, so index 0 is the "alle" chip and index 1 the "einzelne"
    // chip.
    b->alle = modusChips[0];
    b->einzelne = modusChips[1];
    // The two exclude each other through `zeichne` (a button group would let Tab reach only the
    // chosen one).

    b->einzeln = new QWidget(b->widget);
    auto* el = new QVBoxLayout(b->einzeln);
    el->setContentsMargins(0, 0, 0, 0);
    el->setSpacing(6);
    el->addWidget(chipFeld(b->einzeln, b->chips, aufbau.chips));
    // The count label exists only when a count text was given, which is why zeichne checks it for
    // null.
    if (!aufbau.anzahlText.isEmpty()) {
        b->anzahl = textLabel(QString(), b->einzeln);
        b->anzahl->setObjectName(aufbau.anzahlName);
        b->anzahl->setProperty("rolle", "anzahl");
        el->addWidget(b->anzahl);
    }
    l->addWidget(b->einzeln);
    b->name = new NamensZeile(aufbau.nameText, aufbau.nameObjekt, entfernenText, b->widget);
    l->addWidget(b->name);
    // Moved last because every line above still reads from the parameter.
    b->aufbau = std::move(aufbau);
    return b;
}

// Connects a block's controls to its values; `zeichne` brings the whole dialog up to date and
// `nameErfragen` asks for a new name and hands it on.
void verbinde(const std::shared_ptr<ModusBlock>& b, QWidget* dialog, const std::function<void()>& zeichne,
              const std::function<void(std::function<void(const QString&)>)>& nameErfragen)
{
    // Each lambda gets its own copy of the three pointers; all copies write into the same options
    // object.
    const ModusWerte w = b->werte;
    QObject::connect(b->alle, &QPushButton::clicked, dialog, [w, zeichne] {
        *w.modus = QStringLiteral("alle");
        zeichne();
    });
    QObject::connect(b->einzelne, &QPushButton::clicked, dialog, [w, zeichne] {
        *w.modus = QStringLiteral("einzelne");
        zeichne();
    });
    for (qsizetype i = 0; i < b->chips.size(); ++i) {
        const QString schluessel = b->aufbau.schluessel[i];
        QObject::connect(b->chips[i], &QPushButton::clicked, dialog, [w, schluessel, zeichne] {
            // removeAll returns how many copies it removed. Zero means the key was not chosen, so
            // it is added. A chosen key, even if duplicated, is removed entirely.
            if (!w.auswahl->removeAll(schluessel))
                w.auswahl->append(schluessel);
            zeichne();
        });
    }
    // Ticking asks for the name (any answer, also "", is taken); unticking does nothing.
    QObject::connect(b->name->check, &QCheckBox::clicked, dialog, [w, zeichne, nameErfragen] {
        // The click has already flipped the box, but zeichne resets it from the stored name. With
        // no name, the box is unticked again and the name is asked for, and an answer then ticks
        // it. With a name set, the box is ticked again, so unticking has no effect.
        const bool fragen = w.name->isEmpty();
        zeichne();
        if (fragen)
            nameErfragen([w, zeichne](const QString& name) {
                *w.name = name;
                zeichne();
            });
    });
    QObject::connect(b->name->chip, &QPushButton::clicked, dialog, [w, zeichne] {
        // Clearing the name through the chip is the only way to untick the row.
        w.name->clear();
        zeichne();
    });
}

// A check-box row with title and subtitle.
QCheckBox* schalterZeile(QVBoxLayout* layout, QWidget* parent, const QString& objectName, const QString& titel,
                         const QString& untertitel, bool an)
{
    auto* check = new QCheckBox;
    check->setObjectName(objectName);
    check->setCursor(Qt::PointingHandCursor);
    check->setChecked(an);
    auto* zeile = new SchalterZeile(check, parent);
    zeile->setObjectName(objectName + QStringLiteral("_zeile"));
    zeile->setTexte(titel, untertitel);
    layout->addWidget(zeile);
    return check;
}

// The scrolling column of an options dialog.
QVBoxLayout* spalte(OverlayDialog* d, ScrollBereich*& bereich)
{
    auto* inhalt = new QWidget;
    inhalt->setObjectName(QStringLiteral("scrollInhalt"));
    auto* l = new QVBoxLayout(inhalt);
    // Only the column's right side gets a margin.
    l->setContentsMargins(0, 0, 8, 0);
    l->setSpacing(12);
    // The caller gets the scroll area back through the reference, so neuAnpassen can later refit
    // it.
    bereich = new ScrollBereich(inhalt, d->karte());
    d->karteLayout()->addWidget(bereich, 1);
    return l;
}

// After content was shown or hidden: the card takes its new height.
void neuAnpassen(OverlayDialog* d, ScrollBereich* bereich)
{
    // The inner layout is activated first, so the scroll area's size hint reflects what was just
    // shown or hidden. The card's layout is then redone before anpassen resizes the card.
    if (QWidget* inhalt = bereich->widget())
        if (inhalt->layout())
            inhalt->layout()->activate();
    bereich->updateGeometry();
    d->karteLayout()->invalidate();
    d->karteLayout()->activate();
    d->anpassen();
}

// The end of an options dialog: a stretch closes the column, and the card ends in "Abbrechen"
// (rejects) and the confirming button `bestaetigenName` (accepts, also on Enter).
void optionenEnde(OverlayDialog* d, QVBoxLayout* spalte, const QString& abbrechenText,
                  const QString& bestaetigenText, const QString& bestaetigenName)
{
    // The stretch keeps the rows at the top when the content is shorter than the card.
    spalte->addStretch(1);
    QFrame* karte = d->karte();
    QPushButton* abbrechen = textKnopf(abbrechenText, QStringLiteral("abbrechen"), karte);
    QPushButton* bestaetigen = gefuellterKnopf(bestaetigenText, bestaetigenName, DialogFarben::primaer, karte);
    alsBestaetigung(bestaetigen);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(bestaetigen, &QPushButton::clicked, d, &QDialog::accept);
    d->karteLayout()->addLayout(knopfZeile({abbrechen, bestaetigen}));
}

QString dokumente()
{
    const QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Creates the folder if needed, so the file dialog starts in an existing directory.
    QDir().mkpath(ordner);
    return ordner;
}

QCoro::Task<std::optional<QString>> dateiDialog(QWidget* parent, QString objectName, QString titel,
                                                QFileDialog::AcceptMode modus, QStringList filter, QString vorschlag,
                                                QString endung = QStringLiteral("csv"))
{
    auto* d = new QFileDialog(parent, titel, dokumente());
    d->setObjectName(objectName);
    d->setNameFilters(filter);
    d->setAcceptMode(modus);
    // Saving allows any file name, while opening allows only an existing file.
    d->setFileMode(modus == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (modus == QFileDialog::AcceptSave)
        d->setDefaultSuffix(endung);
    if (!vorschlag.isEmpty())
        d->selectFile(QDir(dokumente()).filePath(vorschlag));
    auto pfad = std::make_shared<QString>();
    // Shared, so the path recorded by the dialog's signal is still readable by the coroutine after
    // the await.
    QObject::connect(d, &QFileDialog::fileSelected, d, [pfad](const QString& p) { *pfad = p; });
    const int code = co_await oeffneUndWarte(d);
    // A rejected dialog, or an accepted one that reported no file, gives no path.
    if (code != QDialog::Accepted || pfad->isEmpty())
        co_return std::nullopt;
    co_return *pfad;
}

// The progress dialog: shown until the object is destroyed. The progress may be set and the cancel
// asked from any thread.
class FortschrittDialog final : public FortschrittAnzeige
{
public:
    // Opens the dialog at once. The object is meant to live for the length of the work it reports
    // on.
    FortschrittDialog(QWidget* parent, const QString& titel, const QString& abbrechenText)
        : _abgebrochen(std::make_shared<std::atomic<bool>>(false))
    {
        OverlayDialog* d = neuerDialog(parent, QStringLiteral("fortschritt_dialog"), titel, 380);
        _dialog = d;
        QFrame* karte = d->karte();
        _balken = new QProgressBar(karte);
        _balken->setObjectName(QStringLiteral("fortschritt"));
        _balken->setAccessibleName(titel);
        _balken->setTextVisible(false);
        _balken->setFixedHeight(8);
        _balken->setRange(0, 0); // busy until the first progress arrives
        d->karteLayout()->addWidget(_balken);
        QPushButton* abbrechen = textKnopf(abbrechenText, QStringLiteral("abbrechen"), karte);
        d->karteLayout()->addLayout(knopfZeile({abbrechen}));
        QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
        auto flag = _abgebrochen;
        // The flag is shared, so both the dialog's lambda and this object can reach it.
        QObject::connect(d, &QDialog::rejected, d, [flag] { flag->store(true); });
        d->open();
    }

    ~FortschrittDialog() override
    {
        // The guarded pointer is null if the dialog is already gone, and then there is nothing to
        // hide.
        if (_dialog) {
            _dialog->hide();
            _dialog->deleteLater();
        }
    }

    void setzeFortschritt(qint64 erledigt, qint64 gesamt) override
    {
        // Steps of a thousandth, so that a long run posts few updates.
        const int wert = gesamt > 0 ? static_cast<int>(std::clamp<qint64>(erledigt * 1000 / gesamt, 0, 1000)) : -1;
        // exchange stores the new value and returns the old one, so equal values post nothing. The
        // start value -2 is never computed, so the first call always posts.
        if (wert == _letzter.exchange(wert))
            return;
        QProgressBar* balken = _balken;
        // A queued update that arrives after the bar was destroyed finds the guard null and does
        // nothing.
        QPointer<QProgressBar> lebt(balken);
        const auto setzen = [lebt, wert] {
            if (!lebt)
                return;
            if (wert < 0) {
                lebt->setRange(0, 0);
            } else {
                lebt->setRange(0, 1000);
                lebt->setValue(wert);
            }
        };
        // Runs directly on the bar's own thread; from any other thread it is queued to the bar's
        // thread.
        if (QThread::currentThread() == balken->thread())
            setzen();
        else
            QMetaObject::invokeMethod(balken, setzen, Qt::QueuedConnection);
    }

    // True after any rejection of the dialog, the cancel button being one way.
    bool abgebrochen() const override { return _abgebrochen->load(); }

private:
    QPointer<OverlayDialog> _dialog;
    QProgressBar* _balken = nullptr;
    std::shared_ptr<std::atomic<bool>> _abgebrochen;
    // The last value posted. -2 matches no value setzeFortschritt can compute.
    std::atomic<int> _letzter{-2};
};

} // namespace

// An empty lookup makes t fall back to the translator.
AustauschDialoge::AustauschDialoge(QWidget* parent, TextLookup texte)
    : _parent(parent)
    , _texte(std::move(texte))
{
}

QString AustauschDialoge::t(const QString& key) const
{
    return _texte ? _texte(key) : UiUebersetzer::translate(key);
}

QCoro::Task<> AustauschDialoge::nameErfragen(QString titel, QPointer<QWidget> dialog,
                                             std::function<void(const QString&)> setzen)
{
    const std::optional<QString> name = co_await texteingabe(titel);
    // An answer is dropped when the dialog that asked is gone or hidden by the time it arrives.
    if (name && dialog && dialog->isVisible())
        setzen(*name);
}

QCoro::Task<std::optional<QString>> AustauschDialoge::texteingabe(QString titel)
{
    if (!_parent)
        co_return std::nullopt;
    OverlayDialog* d = neuerDialog(_parent, QStringLiteral("texteingabe_dialog"), titel, 400);
    QFrame* karte = d->karte();
    auto* feld = new QLineEdit(karte);
    feld->setObjectName(QStringLiteral("texteingabe"));
    feld->setPlaceholderText(titel);
    feld->setAccessibleName(titel);
    d->karteLayout()->addWidget(feld);
    QPushButton* abbrechen = textKnopf(t(QStringLiteral("abbrechen")), QStringLiteral("abbrechen"), karte);
    QPushButton* weiter = gefuellterKnopf(t(QStringLiteral("weiter")), QStringLiteral("weiter"), DialogFarben::primaer, karte);
    alsBestaetigung(weiter);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(weiter, &QPushButton::clicked, d, &QDialog::accept);
    // Return in the field accepts like the "weiter" button does.
    QObject::connect(feld, &QLineEdit::returnPressed, d, &QDialog::accept);
    d->karteLayout()->addLayout(knopfZeile({abbrechen, weiter}));

    auto text = std::make_shared<QString>();
    // The text is read at acceptance into shared storage, so the coroutine still has it after the
    // await.
    QObject::connect(d, &QDialog::accepted, d, [text, feld] { *text = feld->text(); });
    // The field has the focus once the dialog is shown.
    QTimer::singleShot(0, feld, [feld] { feld->setFocus(Qt::OtherFocusReason); });
    const int code = co_await oeffneUndWarte(d);
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return *text;
}

QCoro::Task<std::optional<ListenExportOptionen>> AustauschDialoge::exportOptionen(ListenExportFrage frage)
{
    if (!_parent)
        co_return std::nullopt;
    OverlayDialog* d = neuerDialog(_parent, QStringLiteral("export_optionen_dialog"), t(QStringLiteral("export_optionen")), 460);
    ScrollBereich* bereich = nullptr;
    QVBoxLayout* l = spalte(d, bereich);
    QWidget* inhalt = bereich->widget();
    // Starts from the caller's defaults; it is shared so the control lambdas can write into it.
    auto o = std::make_shared<ListenExportOptionen>(frage.anfang);
    QPointer<QWidget> dialog(d);
    // Filled only at the end, once all blocks exist. zeichne calls through this holder, so the
    // wrappers handed out earlier run the final function. Nothing may call zeichne before then.
    auto zeichneAlles = std::make_shared<std::function<void()>>();
    const auto zeichne = [zeichneAlles] { (*zeichneAlles)(); };
    // For a given title, makes the name-asking function that verbinde expects. The guarded dialog
    // lets nameErfragen drop answers that come too late.
    const auto erfrage = [this, dialog](const QString& titel) {
        return [this, dialog, titel](std::function<void(const QString&)> setzen) {
            nameErfragen(titel, dialog, std::move(setzen));
        };
    };
    const QString entfernen = t(QStringLiteral("loeschen"));

    std::shared_ptr<ModusBlock> markt;
    // A supermarket choice appears only with at least two supermarkets, and a category choice with
    // at least one category.
    if (frage.supermaerkte.size() >= 2) {
        l->addWidget(trennLinie(inhalt));
        l->addWidget(ueberschrift(t(QStringLiteral("supermaerkte")), QStringLiteral("supermaerkte_ueberschrift"), inhalt));
        ModusBlockAufbau a;
        a.praefix = QStringLiteral("supermaerkte");
        a.alleText = t(QStringLiteral("alle_supermaerkte_exportieren"));
        a.einzelneText = t(QStringLiteral("einzelne_supermaerkte_exportieren"));
        for (const Supermarkt& s : std::as_const(frage.supermaerkte)) {
            // Chips are named and keyed by supermarket id but labelled with the name, so equal
            // names stay distinct.
            a.chips.append({QStringLiteral("supermarkt_") + s.id, s.name});
            a.schluessel << s.id;
        }
        a.anzahlText = t(QStringLiteral("supermarkt_ausgewaehlt"));
        a.anzahlName = QStringLiteral("supermaerkte_anzahl");
        a.nameText = t(QStringLiteral("neuer_supermarkt_name"));
        a.nameObjekt = QStringLiteral("neuer_supermarkt_name");
        markt = baueModusBlock(inhalt, std::move(a),
                               {&o->supermarktModus, &o->ausgewaehlteSupermaerkte, &o->neuerSupermarktName}, entfernen);
        l->addWidget(markt->widget);
        verbinde(markt, d, zeichne, erfrage(t(QStringLiteral("neuer_supermarkt_name"))));
    }

    std::shared_ptr<ModusBlock> kategorien;
    if (!frage.kategorien.isEmpty()) {
        l->addWidget(trennLinie(inhalt));
        l->addWidget(ueberschrift(t(QStringLiteral("kategorien_verwalten")), QStringLiteral("kategorien_ueberschrift"), inhalt));
        ModusBlockAufbau a;
        a.praefix = QStringLiteral("kategorien");
        a.alleText = t(QStringLiteral("kategorien_exportieren"));
        a.einzelneText = t(QStringLiteral("einzelne_kategorien_exportieren"));
        for (qsizetype i = 0; i < frage.kategorien.size(); ++i) {
            const Kategorie& k = frage.kategorien[i];
            // Category chips are named by position and keyed by category name; their label is the
            // display name.
            a.chips.append({QStringLiteral("kategorie_") + QString::number(i), KategorienVerwaltungState::anzeigeName(k)});
            a.schluessel << k.name;
        }
        a.anzahlText = t(QStringLiteral("kategorien_ausgewaehlt"));
        a.anzahlName = QStringLiteral("kategorien_anzahl");
        a.nameText = t(QStringLiteral("neuer_kategoriename"));
        a.nameObjekt = QStringLiteral("neuer_kategoriename");
        kategorien = baueModusBlock(inhalt, std::move(a),
                                    {&o->kategorieModus, &o->ausgewaehlteKategorien, &o->neuerKategoriename}, entfernen);
        l->addWidget(kategorien->widget);
        verbinde(kategorien, d, zeichne, erfrage(t(QStringLiteral("neuer_kategoriename"))));
    }

    l->addWidget(trennLinie(inhalt));
    QCheckBox* standard = schalterZeile(l, inhalt, QStringLiteral("standardprodukte"),
                                        t(QStringLiteral("standardprodukte_exportieren")),
                                        t(QStringLiteral("exportiert_standardprodukte")), o->standardProdukte);
    QCheckBox* bilder = schalterZeile(l, inhalt, QStringLiteral("bilder"), t(QStringLiteral("bilder_exportieren")),
                                      t(QStringLiteral("bilder_exportieren_info")), o->bilder);
    // The switches write straight into the options; they change no layout, so they need no redraw.
    QObject::connect(standard, &QCheckBox::toggled, d, [o](bool an) { o->standardProdukte = an; });
    QObject::connect(bilder, &QCheckBox::toggled, d, [o](bool an) { o->bilder = an; });
    optionenEnde(d, l, t(QStringLiteral("abbrechen")), t(QStringLiteral("exportieren")), QStringLiteral("exportieren"));

    *zeichneAlles = [d, bereich, markt, kategorien] {
        if (markt)
            markt->zeichne();
        if (kategorien)
            kategorien->zeichne();
        neuAnpassen(d, bereich);
    };
    // The first draw sets every chip, count and name row from the starting values.
    zeichne();

    const int code = co_await oeffneUndWarte(d);
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return o->bereinigt();
}

QCoro::Task<std::optional<ListenImportOptionen>> AustauschDialoge::importOptionen(ListenImportFrage frage)
{
    if (!_parent)
        co_return std::nullopt;
    OverlayDialog* d = neuerDialog(_parent, QStringLiteral("import_optionen_dialog"), t(QStringLiteral("import_optionen")), 460);
    ScrollBereich* bereich = nullptr;
    QVBoxLayout* l = spalte(d, bereich);
    QWidget* inhalt = bereich->widget();
    auto o = std::make_shared<ListenImportOptionen>(frage.anfang);
    // Whether supermarkets are imported follows from the file's column, whatever the defaults
    // said.
    o->supermarktImport = frage.supermarktSpalteNutzbar;
    QPointer<QWidget> dialog(d);
    auto zeichneAlles = std::make_shared<std::function<void()>>();
    const auto zeichne = [zeichneAlles] { (*zeichneAlles)(); };
    const auto erfrage = [this, dialog](const QString& titel) {
        return [this, dialog, titel](std::function<void(const QString&)> setzen) {
            nameErfragen(titel, dialog, std::move(setzen));
        };
    };
    const QString entfernen = t(QStringLiteral("loeschen"));

    l->addWidget(ueberschrift(mitAnzahl(t(QStringLiteral("artikel_gefunden")), frage.artikelAnzahl),
                              QStringLiteral("artikel_anzahl"), inhalt));

    std::shared_ptr<ModusBlock> markt;
    if (frage.hatSupermaerkte) {
        l->addWidget(trennLinie(inhalt));
        l->addWidget(ueberschrift(t(QStringLiteral("supermaerkte_in_csv")), QStringLiteral("supermaerkte_ueberschrift"), inhalt));
        auto* liste = new QVBoxLayout;
        liste->setSpacing(2);
        // The supermarkets found in the file are listed as plain text above their block.
        for (const QString& name : std::as_const(frage.gefundeneSupermaerkte))
            liste->addWidget(textLabel(QStringLiteral("- ") + name, inhalt));
        l->addLayout(liste);
        ModusBlockAufbau a;
        a.praefix = QStringLiteral("supermaerkte");
        a.alleText = t(QStringLiteral("importiere_alle_supermaerkte"));
        a.einzelneText = t(QStringLiteral("einzelne_supermaerkte_importieren"));
        for (qsizetype i = 0; i < frage.gefundeneSupermaerkte.size(); ++i) {
            a.chips.append({QStringLiteral("datei_supermarkt_") + QString::number(i), frage.gefundeneSupermaerkte[i]});
            a.schluessel << frage.gefundeneSupermaerkte[i];
        }
        a.nameText = t(QStringLiteral("supermarkt_name_aendern"));
        a.nameObjekt = QStringLiteral("supermarkt_name_aendern");
        a.nameInEinzeln = false;
        markt = baueModusBlock(inhalt, std::move(a),
                               {&o->supermarktModus, &o->ausgewaehlteSupermaerkte, &o->neuerSupermarktName}, entfernen);
        l->addWidget(markt->widget);
        verbinde(markt, d, zeichne, erfrage(t(QStringLiteral("supermarkt_name_aendern"))));
    }

    std::shared_ptr<ModusBlock> kategorien;
    if (frage.hatKategorien) {
        l->addWidget(trennLinie(inhalt));
        ModusBlockAufbau a;
        a.praefix = QStringLiteral("kategorien");
        a.alleText = t(QStringLiteral("importiere_alle_kategorien"));
        a.einzelneText = t(QStringLiteral("einzelne_kategorien_importieren"));
        for (qsizetype i = 0; i < frage.dateiKategorien.size(); ++i) {
            a.chips.append({QStringLiteral("datei_kategorie_") + QString::number(i),
                            UiUebersetzer::translateProduct(frage.dateiKategorien[i])});
            a.schluessel << frage.dateiKategorien[i];
        }
        a.nameText = t(QStringLiteral("kategorie_name_aendern"));
        a.nameObjekt = QStringLiteral("kategorie_name_aendern");
        a.nameInEinzeln = false;
        kategorien = baueModusBlock(inhalt, std::move(a),
                                    {&o->kategorieModus, &o->ausgewaehlteKategorien, &o->neuerKategoriename}, entfernen);
        l->addWidget(kategorien->widget);
        verbinde(kategorien, d, zeichne, erfrage(t(QStringLiteral("kategorie_name_aendern"))));
    }

    // The switches for standard products and photos appear only when the file holds them.
    if (frage.hatStandardProdukte) {
        l->addWidget(trennLinie(inhalt));
        QCheckBox* standard = schalterZeile(l, inhalt, QStringLiteral("standardprodukte"),
                                            t(QStringLiteral("standardprodukte_importieren")),
                                            mitAnzahl(t(QStringLiteral("kategorien_gefunden")), frage.standardProdukteAnzahl),
                                            o->standardProdukte);
        QObject::connect(standard, &QCheckBox::toggled, d, [o](bool an) { o->standardProdukte = an; });
    }
    if (frage.hatFotos) {
        l->addWidget(trennLinie(inhalt));
        QCheckBox* bilder = schalterZeile(l, inhalt, QStringLiteral("bilder"), t(QStringLiteral("bilder_importieren")),
                                          t(QStringLiteral("bilder_importieren_info")), o->bilder);
        QObject::connect(bilder, &QCheckBox::toggled, d, [o](bool an) { o->bilder = an; });
    }

    // The target supermarkets.
    l->addWidget(trennLinie(inhalt));
    l->addWidget(ueberschrift(t(frage.supermarktSpalteNutzbar ? QStringLiteral("ziel_supermarkt_import")
                                                              : QStringLiteral("import_aktuellen_supermarkt")),
                              QStringLiteral("ziel_ueberschrift"), inhalt));
    QList<QPushButton*> zielChips;
    QComboBox* alternativ = nullptr;
    if (frage.supermarktSpalteNutzbar) {
        QList<std::pair<QString, QString>> eintraege;
        for (qsizetype i = 0; i < frage.eigeneSupermaerkte.size(); ++i)
            eintraege.append({QStringLiteral("ziel_") + QString::number(i), frage.eigeneSupermaerkte[i]});
        l->addWidget(chipFeld(inhalt, zielChips, eintraege));
        for (qsizetype i = 0; i < zielChips.size(); ++i) {
            const QString name = frage.eigeneSupermaerkte[i];
            // Choosing adds the target; the only target left cannot be taken away.
            QObject::connect(zielChips[i], &QPushButton::clicked, d, [o, name, zeichne] {
                // Targets {A, B}: clicking A leaves {B}, and clicking B then does nothing. Any
                // real change clears the single "all into" supermarket.
                if (o->supermaerkteZiel.contains(name)) {
                    if (o->supermaerkteZiel.size() > 1) {
                        o->supermaerkteZiel.removeAll(name);
                        o->alleInSupermarkt.clear();
                    }
                } else {
                    o->supermaerkteZiel.append(name);
                    o->alleInSupermarkt.clear();
                }
                zeichne();
            });
        }
        QLabel* beschriftung = textLabel(t(QStringLiteral("alternativ_in_supermarkt")), inhalt);
        beschriftung->setObjectName(QStringLiteral("alternativ_beschriftung"));
        alternativ = new QComboBox(inhalt);
        alternativ->setObjectName(QStringLiteral("alternativ_supermarkt"));
        alternativ->setAccessibleName(beschriftung->text());
        alternativ->addItems(frage.eigeneSupermaerkte);
        // The box starts on the first target, or on no entry when there is none or the first
        // target is missing from the list.
        alternativ->setCurrentIndex(o->supermaerkteZiel.isEmpty()
                                        ? -1
                                        : static_cast<int>(frage.eigeneSupermaerkte.indexOf(o->supermaerkteZiel.first())));
        beschriftung->setBuddy(alternativ);
        l->addWidget(beschriftung);
        l->addWidget(alternativ);
        // Choosing an entry puts every article of the file into that supermarket.
        QObject::connect(alternativ, &QComboBox::activated, d, [o, alternativ, zeichne](int index) {
            if (index < 0)
                return;
            const QString name = alternativ->itemText(index);
            o->supermaerkteZiel = QStringList{name};
            o->alleInSupermarkt = name;
            zeichne();
        });
    }
    optionenEnde(d, l, t(QStringLiteral("abbrechen")), t(QStringLiteral("weiter")), QStringLiteral("weiter"));

    // Copied into the redraw, which pairs zielChips[i] with eigene[i] as they were paired at
    // creation.
    const QStringList eigene = frage.eigeneSupermaerkte;
    *zeichneAlles = [d, bereich, markt, kategorien, zielChips, eigene, o] {
        if (markt)
            markt->zeichne();
        if (kategorien)
            kategorien->zeichne();
        for (qsizetype i = 0; i < zielChips.size(); ++i)
            zielChips[i]->setChecked(o->supermaerkteZiel.contains(eigene[i]));
        neuAnpassen(d, bereich);
    };
    zeichne();

    const int code = co_await oeffneUndWarte(d);
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return o->bereinigt();
}

QCoro::Task<std::optional<ListenImportModus>> AustauschDialoge::importModus(QString text)
{
    if (!_parent)
        co_return std::nullopt;
    OverlayDialog* d = neuerDialog(_parent, QStringLiteral("import_modus_dialog"), t(QStringLiteral("import_option")), 440);
    QFrame* karte = d->karte();
    QLabel* textZeile = textLabel(text, karte);
    textZeile->setObjectName(QStringLiteral("text"));
    d->karteLayout()->addWidget(textZeile);
    // The two choices are German in every interface language.
    QPushButton* abbrechen = textKnopf(t(QStringLiteral("abbrechen")), QStringLiteral("abbrechen"), karte);
    QPushButton* ersetzen = textKnopf(QStringLiteral("Alle ersetzen"), QStringLiteral("ersetzen"), karte);
    QPushButton* hinzufuegen = gefuellterKnopf(QStringLiteral("Hinzufügen"), QStringLiteral("hinzufuegen"),
                                               DialogFarben::primaer, karte);
    alsBestaetigung(hinzufuegen);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    // Both choices end the dialog with their own code; only "Abbrechen" rejects.
    QObject::connect(ersetzen, &QPushButton::clicked, d, [d] { d->done(ersetzenCode); });
    QObject::connect(hinzufuegen, &QPushButton::clicked, d, [d] { d->done(hinzufuegenCode); });
    d->karteLayout()->addLayout(knopfZeile({abbrechen, ersetzen, hinzufuegen}));

    const int code = co_await oeffneUndWarte(d);
    // A rejection, or any code other than these two, gives no mode.
    if (code == ersetzenCode)
        co_return ListenImportModus::ersetzen;
    if (code == hinzufuegenCode)
        co_return ListenImportModus::hinzufuegen;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> AustauschDialoge::waehleSpeicherPfad(QString titel, QString vorschlag)
{
    if (!_parent)
        co_return std::nullopt;
    const QStringList filter(QStringLiteral("CSV (*.csv)"));
    // Saving offers only CSV files and appends "csv" to names typed without an extension.
    co_return co_await dateiDialog(_parent, QStringLiteral("speichern_datei_dialog"), titel, QFileDialog::AcceptSave,
                                   filter, vorschlag);
}

QCoro::Task<std::optional<QString>> AustauschDialoge::waehlePdfSpeicherPfad(QString titel, QString vorschlag)
{
    if (!_parent)
        co_return std::nullopt;
    const QStringList filter(QStringLiteral("PDF (*.pdf)"));
    co_return co_await dateiDialog(_parent, QStringLiteral("pdf_speichern_datei_dialog"), titel,
                                   QFileDialog::AcceptSave, filter, vorschlag, QStringLiteral("pdf"));
}

QCoro::Task<std::optional<QString>> AustauschDialoge::waehleOeffnenPfad(QString titel)
{
    if (!_parent)
        co_return std::nullopt;
    const QStringList filter(QStringLiteral("CSV (*.csv *.txt)"));
    // Opening accepts .csv and .txt files and suggests no name.
    co_return co_await dateiDialog(_parent, QStringLiteral("oeffnen_datei_dialog"), titel, QFileDialog::AcceptOpen,
                                   filter, QString());
}

std::unique_ptr<FortschrittAnzeige> AustauschDialoge::zeigeFortschritt(QString titel)
{
    // The caller owns the returned object; destroying it hides and removes the dialog.
    return std::make_unique<FortschrittDialog>(_parent, titel, t(QStringLiteral("abbrechen")));
}

} // namespace korbly
