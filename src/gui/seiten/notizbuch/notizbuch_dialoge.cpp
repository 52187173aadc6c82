/*
 * Builds the notebook page's overlay dialogs as coroutines. Each one creates an OverlayDialog or
 * QFileDialog, wires its buttons to accept, reject or done with a code, co_awaits oeffneUndWarte
 * and turns the result code into an answer. frageText serves the text questions of
 * GuiNotizbuchPrompts, the management sheet and the note editor. VerwaltungDialog keeps its own
 * working notebook id and expanded row index, rebuilds all rows through zeichneZeilen after each
 * change, and passes the working id to the state only on Übernehmen. Anything that may be
 * destroyed during an await is held through a QPointer and checked before it is used again.
 */
#include "gui/seiten/notizbuch/notizbuch_dialoge.h"

#include "core/state/notizbuch_page_state.h"
#include "gui/dialoge/dialog_basis.h"
#include "gui/material_icons.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korbly {

namespace {

// Result codes outside QDialog's Rejected (0) and Accepted (1), so the conflict dialog's two extra
// answers can travel through done() without being taken for accept or reject: 100 is rename, 101
// is add.
constexpr int ersteAntwort = 100;

// Makes an overlay card 440 wide with the title label already at its top; callers append their
// fields and button row to karteLayout().
OverlayDialog* neuerDialog(QWidget* parent, const QString& objectName, const QString& titel,
                           OverlayDialog::Lage lage = OverlayDialog::Lage::mitte)
{
    auto* d = new OverlayDialog(parent, lage, true);
    d->setObjectName(objectName);
    d->setWindowTitle(titel);
    d->setAccessibleName(titel);
    d->setKartenBreite(440);
    d->karteLayout()->addWidget(titelLabel(titel, d->karte()));
    return d;
}

// The user's documents folder, created first if it does not exist yet, so the file dialogs can
// start inside it.
QString dokumente()
{
    const QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(ordner);
    return ordner;
}

// Asks for one JSON file path. When saving, any name is allowed and the json suffix is added if
// the name has none; when opening, the file must exist. A non-empty `vorschlag` preselects that
// name inside the documents folder. The result is none when the dialog is cancelled, destroyed
// while open or has no selection, else the first selected path.
QCoro::Task<std::optional<QString>> dateiDialog(QWidget* parent, QString objectName, QString titel,
                                                QFileDialog::AcceptMode modus, QString vorschlag)
{
    auto* d = new QFileDialog(parent, titel, dokumente(), QStringLiteral("JSON (*.json)"));
    d->setObjectName(objectName);
    d->setAcceptMode(modus);
    d->setFileMode(modus == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d->setDefaultSuffix(QStringLiteral("json"));
    if (!vorschlag.isEmpty())
        d->selectFile(QDir(dokumente()).filePath(vorschlag));
    // The dialog may be destroyed during the await, so it is read afterwards only through this
    // guard.
    QPointer<QFileDialog> dialog(d);
    const int code = co_await oeffneUndWarte(d);
    if (code != QDialog::Accepted || !dialog || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog->selectedFiles().first();
}

// A rounded action chip for the expanded notebook row; a destructive chip gets red icon and text
// on a faint red background, the others use the primary container colours.
QPushButton* chip(const QString& icon, const QString& text, const QString& objectName, bool destruktiv, QWidget* parent)
{
    const QColor farbe = destruktiv ? DialogFarben::rot : DialogFarben::aufPrimaerContainer;
    auto* b = new QPushButton(MaterialIcons::icon(icon, farbe, 18), text, parent);
    b->setObjectName(objectName);
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 14px; padding: 6px 12px;"
                                    " font-size: 13px; font-weight: 500; color: %1; background: %2; }")
                         .arg(farbe.name(), destruktiv ? QStringLiteral("rgba(211,47,47,26)")
                                                       : DialogFarben::primaerContainer.name()));
    return b;
}

// The copy dialog: a target notebook and the notes to copy. Answers the number copied.
QCoro::Task<> kopierenDialog(QWidget* parent, NotizbuchPageState* state, QString quelleId)
{
    // Guards the state across the await; the raw `state` is dereferenced only before it.
    QPointer<NotizbuchPageState> s(state);
    Notizbuch quelle;
    QList<Notizbuch> ziele;
    for (const Notizbuch& b : state->_notizbuecher) {
        if (b.id == quelleId)
            quelle = b;
        else
            ziele << b;
    }
    // With only the source notebook there is nowhere to copy to, so no dialog is shown.
    if (ziele.isEmpty())
        co_return;
    OverlayDialog* d = neuerDialog(parent, QStringLiteral("kopieren_dialog"), state->t(QStringLiteral("notizen_kopieren")));
    QFrame* k = d->karte();
    QVBoxLayout* l = d->karteLayout();
    QLabel* zielLabel = textLabel(state->t(QStringLiteral("notizen_kopieren_ziel")), k);
    zielLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    l->addWidget(zielLabel);
    auto* ziel = new QComboBox(k);
    ziel->setObjectName(QStringLiteral("kopieren_ziel"));
    ziel->setAccessibleName(zielLabel->text());
    ziel->setPlaceholderText(state->t(QStringLiteral("notizbuch_auswaehlen")));
    for (const Notizbuch& b : ziele)
        ziel->addItem(b.name, b.id);
    // No target is preselected, so the copy button stays disabled until the user picks one.
    ziel->setCurrentIndex(-1);
    l->addWidget(ziel);
    QLabel* auswahlLabel = textLabel(state->t(QStringLiteral("notizen_kopieren_auswahl")), k);
    auswahlLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    l->addWidget(auswahlLabel);
    auto* liste = new QListWidget(k);
    liste->setObjectName(QStringLiteral("kopieren_notizen"));
    liste->setAccessibleName(auswahlLabel->text());
    // One checkable row per source note, shown on one line: newlines become spaces, and text
    // longer than 30 characters is cut to 30 plus "...", so a 45-character note shows its first
    // 30. The note id is kept in Qt::UserRole for the copy call.
    for (const Notiz& n : quelle.notizen) {
        QString text = n.text;
        text.replace(u'\n', u' ');
        auto* item = new QListWidgetItem(text.size() > 30 ? text.left(30) + QStringLiteral("...") : text, liste);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, n.id);
    }
    liste->setMaximumHeight(220);
    l->addWidget(liste);
    QPushButton* abbrechen = textKnopf(state->t(QStringLiteral("abbrechen")), QStringLiteral("abbrechen"), k);
    QPushButton* kopieren = gefuellterKnopf(state->t(QStringLiteral("notizen_kopieren_btn")),
                                            QStringLiteral("kopieren"), DialogFarben::primaer, k);
    // Copying is enabled only when a target is chosen and at least one note is checked. This runs
    // once now and again on every target or check change; the dialog is the context, so these
    // connections end with it.
    const auto pruefen = [=] {
        bool eine = false;
        for (int i = 0; i < liste->count(); ++i)
            eine = eine || liste->item(i)->checkState() == Qt::Checked;
        kopieren->setEnabled(ziel->currentIndex() >= 0 && eine);
    };
    pruefen();
    QObject::connect(ziel, &QComboBox::currentIndexChanged, d, pruefen);
    QObject::connect(liste, &QListWidget::itemChanged, d, pruefen);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(kopieren, &QPushButton::clicked, d, &QDialog::accept);
    l->addLayout(knopfZeile({abbrechen, kopieren}));
    // The combo and the list are read after the await only through these guards, because the
    // dialog and its children may be gone by then.
    QPointer<QComboBox> zielFeld(ziel);
    QPointer<QListWidget> listeFeld(liste);
    const int code = co_await oeffneUndWarte(d);
    if (code != QDialog::Accepted || !s || !zielFeld || !listeFeld)
        co_return;
    // The checked rows' note ids, read back from Qt::UserRole, go to the state together with the
    // id of the chosen target.
    QSet<QString> ids;
    for (int i = 0; i < listeFeld->count(); ++i)
        if (listeFeld->item(i)->checkState() == Qt::Checked)
            ids.insert(listeFeld->item(i)->data(Qt::UserRole).toString());
    s->_kopiereNotizenZwischenBuechern(quelleId, zielFeld->currentData().toString(), ids);
}

// The management sheet. Its rows are built anew after every change.
class VerwaltungDialog final : public OverlayDialog
{
public:
    // The working choice starts as the state's current notebook, or as an empty id when none is
    // current. The card may grow to 85% of the window height, e.g. 680 for an 800-pixel window.
    VerwaltungDialog(QWidget* parent, NotizbuchPageState* state)
        : OverlayDialog(parent, Lage::unten, true)
        , _state(state)
        , _arbeitsId(state->_aktuellesNotizbuchId.value_or(QString()))
    {
        setObjectName(QStringLiteral("notizbuch_verwaltung"));
        setWindowTitle(t("notizbuecher"));
        setAccessibleName(windowTitle());
        setKartenBreite(560);
        const QRect fenster = fensterRechteck();
        setKartenMaxHoehe(static_cast<int>(fenster.height() * 0.85));
        QVBoxLayout* l = karteLayout();
        // A small grey grab handle at the top of the bottom sheet.
        auto* griff = new QFrame(karte());
        griff->setFixedSize(40, 4);
        griff->setStyleSheet(QStringLiteral("background: #BDBDBD; border-radius: 2px;"));
        l->addWidget(griff, 0, Qt::AlignHCenter);
        auto* kopf = new QHBoxLayout;
        kopf->addWidget(iconLabel(QStringLiteral("folder"), DialogFarben::primaer, 24, karte()));
        kopf->addWidget(titelLabel(t("notizbuecher"), karte()), 1);
        kopf->addWidget(kopfKnopf(QStringLiteral("notizbuch_neu_button"), QStringLiteral("add"), t("notizbuch_neu"),
                                  [this] { neu(); }));
        kopf->addWidget(kopfKnopf(QStringLiteral("notizbuch_importieren_button"), QStringLiteral("file_download"),
                                  t("notizbuch_importieren"), [this] { importieren(); }));
        l->addLayout(kopf);
        // The rows sit in their own widget inside the scroll area, so zeichneZeilen clears and
        // refills only this layout.
        _zeilen = new QWidget;
        _zeilenLayout = new QVBoxLayout(_zeilen);
        _zeilenLayout->setContentsMargins(0, 0, 0, 0);
        _zeilenLayout->setSpacing(6);
        _scroll = new ScrollBereich(_zeilen, karte());
        l->addWidget(_scroll, 1);
        QPushButton* abbrechen = textKnopf(t("abbrechen"), QStringLiteral("abbrechen"), karte());
        connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
        QPushButton* uebernehmen =
            gefuellterKnopf(t("uebernehmen"), QStringLiteral("uebernehmen"), DialogFarben::primaer, karte());
        uebernehmen->setDefault(true);
        // This is the only place the working notebook is handed to the state as its choice;
        // Abbrechen closes without this call, but renames, deletions, copies and imports were
        // already passed to the state when they happened.
        connect(uebernehmen, &QPushButton::clicked, this, [this] {
            if (_state)
                _state->_notizbuchAuswaehlen(_arbeitsId);
            accept();
        });
        l->addLayout(knopfZeile({abbrechen, uebernehmen}));
        zeichneZeilen();
    }

private:
    // Translates through the state while it exists; once it is gone, the raw key is shown.
    QString t(const char* key) const { return _state ? _state->t(QString::fromLatin1(key)) : QString::fromLatin1(key); }

    // A title-row tool button whose tooltip is also its accessible name; `aktion` runs on click,
    // with the dialog as the connection's context.
    QToolButton* kopfKnopf(const QString& name, const QString& icon, const QString& tooltip, std::function<void()> aktion)
    {
        auto* b = new QToolButton(karte());
        b->setObjectName(name);
        b->setIcon(MaterialIcons::icon(icon, DialogFarben::primaer));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        b->setToolTip(tooltip);
        b->setAccessibleName(tooltip);
        connect(b, &QToolButton::clicked, this, std::move(aktion));
        return b;
    }

    // Rebuilds every row from the state's notebook list. Old row widgets are hidden and only
    // deleted later, because the click that started this redraw may come from a button inside one
    // of them.
    void zeichneZeilen()
    {
        while (QLayoutItem* item = _zeilenLayout->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        // With the state destroyed, the sheet keeps no rows.
        if (!_state)
            return;
        const QList<Notizbuch> buecher = _state->_notizbuecher;
        if (buecher.isEmpty())
            _zeilenLayout->addWidget(textLabel(t("keine_notizbuecher"), _zeilen));
        for (qsizetype i = 0; i < buecher.size(); ++i) {
            QWidget* z = zeile(buecher[i], static_cast<int>(i), buecher.size());
            _zeilenLayout->addWidget(z);
            z->show(); // now, so that the sheet's height counts it
        }
        // The stretch keeps the rows at the top when they need less height than the scroll area
        // gives.
        _zeilenLayout->addStretch();
        _zeilenLayout->activate();
        // The rows show without scrolling up to half the window's height.
        _scroll->setMinimumHeight(std::min(_zeilen->sizeHint().height(), fensterRechteck().height() / 2));
        // Forces the card layout to recompute, so anpassen sees the new minimum height of the
        // scroll area.
        karteLayout()->invalidate();
        anpassen();
        // Once more when the new rows have their sizes.
        QTimer::singleShot(0, this, [this] { anpassen(); });
    }

    // One notebook row: a frame holding a clickable header and, if this is the expanded row, a
    // grid of chips. `aktiv` marks the working notebook with a thick primary border, a bold name
    // and a badge; `offen` marks the expanded row. `anzahl` is the number of notebooks and decides
    // whether copy and delete are offered.
    QWidget* zeile(const Notizbuch& b, int index, qsizetype anzahl)
    {
        const bool aktiv = b.id == _arbeitsId;
        const bool offen = index == _ausgewaehlterIndex;
        auto* rahmen = new QFrame(_zeilen);
        // The object name carries the position so the #name selector styles only this frame and
        // not the widgets inside it.
        rahmen->setObjectName(QStringLiteral("notizbuch_rahmen_") + QString::number(index));
        rahmen->setStyleSheet(QStringLiteral("#%1 { border: %2; border-radius: 10px; background: %3; }")
                                  .arg(rahmen->objectName(),
                                       aktiv ? QStringLiteral("2px solid ") + DialogFarben::primaer.name()
                                             : QStringLiteral("1px solid #E0E0E0"),
                                       aktiv || offen ? DialogFarben::primaerContainer.name() : QStringLiteral("white")));
        auto* l = new QVBoxLayout(rahmen);
        l->setContentsMargins(6, 6, 6, 6);
        auto* knopf = new ZeilenKnopf(rahmen);
        knopf->setObjectName(QStringLiteral("notizbuch_") + QString::number(index));
        knopf->setAccessibleName(b.name);
        knopf->hinzufuegen(iconLabel(aktiv ? QStringLiteral("folder") : QStringLiteral("folder_open"),
                                     aktiv ? DialogFarben::primaer : DialogFarben::mittelGrau, 24, knopf));
        auto* texte = new QWidget(knopf);
        auto* tl = new QVBoxLayout(texte);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->setSpacing(0);
        QLabel* name = textLabel(b.name, texte);
        if (aktiv)
            name->setStyleSheet(QStringLiteral("font-weight: bold;"));
        tl->addWidget(name);
        // The count text fills the {count} placeholder of the translation, e.g. a notebook with 3
        // notes gets "3" in its place.
        tl->addWidget(untertitelLabel(t("notizen_anzahl").replace(QStringLiteral("{count}"), QString::number(b.notizen.size())),
                                      texte));
        knopf->hinzufuegen(texte, 1);
        if (aktiv) {
            QLabel* badge = new QLabel(t("notizbuch_aktiv"), knopf);
            badge->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 8px; padding: 2px 8px;")
                                     .arg(DialogFarben::primaer.name()));
            knopf->hinzufuegen(badge);
        }
        // A header click toggles the expanded row: clicking the open row closes it (-1), and
        // clicking any other row opens that one and closes the previous one.
        connect(knopf, &QPushButton::clicked, this, [this, index] {
            _ausgewaehlterIndex = _ausgewaehlterIndex == index ? -1 : index;
            zeichneZeilen();
        });
        l->addWidget(knopf);
        if (offen) {
            l->addWidget(trennLinie(rahmen));
            // Three chips a row, so that the sheet never needs to scroll sideways.
            QList<QPushButton*> chips;
            const QString id = b.id;
            QPushButton* auswaehlen = chip(QStringLiteral("check"), t("notizbuch_auswaehlen"), QStringLiteral("chip_auswaehlen"), false, rahmen);
            // Choosing changes only the sheet's working id and collapses the row; the state is
            // told on Übernehmen.
            connect(auswaehlen, &QPushButton::clicked, this, [this, id] {
                _arbeitsId = id;
                _ausgewaehlterIndex = -1;
                zeichneZeilen();
            });
            chips.append(auswaehlen);
            QPushButton* umbenennen = chip(QStringLiteral("edit"), t("notizbuch_umennen"), QStringLiteral("chip_umbenennen"), false, rahmen);
            connect(umbenennen, &QPushButton::clicked, this, [this, id] { umbenennenDialog(id); });
            chips.append(umbenennen);
            QPushButton* exportieren = chip(QStringLiteral("upload"), t("notizbuch_exportieren"), QStringLiteral("chip_exportieren"), false, rahmen);
            connect(exportieren, &QPushButton::clicked, this, [this, id] {
                if (_state)
                    _state->_exportiereNotizbuch(id);
            });
            chips.append(exportieren);
            // Copy and delete appear only with at least two notebooks, so copy always has a target
            // and the last notebook is never offered for deletion.
            if (anzahl >= 2) {
                QPushButton* kopieren = chip(QStringLiteral("content_copy"), t("notizbuch_kopieren"), QStringLiteral("chip_kopieren"), false, rahmen);
                connect(kopieren, &QPushButton::clicked, this, [this, id] { kopierenUndZeichnen(id); });
                chips.append(kopieren);
                QPushButton* loeschen = chip(QStringLiteral("delete"), t("notizbuch_loeschen"), QStringLiteral("chip_loeschen"), true, rahmen);
                connect(loeschen, &QPushButton::clicked, this, [this, id] { loeschenUndZeichnen(id); });
                chips.append(loeschen);
            }
            auto* raster = new QGridLayout;
            raster->setSpacing(6);
            // Chip i goes to row i / 3, column i % 3, so with five chips, copy and delete form a
            // second row.
            for (qsizetype i = 0; i < chips.size(); ++i)
                raster->addWidget(chips[i], static_cast<int>(i / 3), static_cast<int>(i % 3));
            l->addLayout(raster);
        }
        return rahmen;
    }

    // Creates a notebook from the name asked for; a cancelled or empty answer does nothing. A
    // non-empty id returned by the state becomes the working notebook, so the new one is marked at
    // once.
    QCoro::Task<> neu()
    {
        QPointer<VerwaltungDialog> self(this);
        const auto name = co_await frageText(this, QStringLiteral("neues_notizbuch_dialog"), t("notizbuch_neu"),
                                             t("notizbuch_name"), t("notizbuch_name_hint"), {}, t("abbrechen"),
                                             t("notizbuch_erstellen"));
        // The sheet or the state may have been destroyed while the question was open.
        if (!self || !_state || !name || name->isEmpty())
            co_return;
        const QString id = _state->_notizbuchNeu(*name);
        if (!id.isEmpty())
            _arbeitsId = id;
        zeichneZeilen();
    }

    // The field is prefilled with the notebook's current name. Unlike in neu, an empty accepted
    // answer is still passed to the state.
    QCoro::Task<> umbenennenDialog(QString id)
    {
        QPointer<VerwaltungDialog> self(this);
        QString alt;
        for (const Notizbuch& b : _state->_notizbuecher)
            if (b.id == id)
                alt = b.name;
        const auto name = co_await frageText(this, QStringLiteral("umbenennen_dialog"), t("notizbuch_umbenennen"),
                                             t("notizbuch_name"), t("neuer_name_hint"), alt, t("abbrechen"),
                                             t("notizbuch_umennen"));
        if (!self || !_state || !name)
            co_return;
        _state->_notizbuchUmbenennen(id, *name);
        zeichneZeilen();
    }

    // If the notebook was deleted and it was the working one, the working id falls back to the
    // state's current notebook. The expanded row closes because positions have shifted. The rows
    // are redrawn whatever the outcome.
    QCoro::Task<> loeschenUndZeichnen(QString id)
    {
        QPointer<VerwaltungDialog> self(this);
        const bool geloescht = co_await _state->_notizbuchLoeschen(id);
        if (!self || !_state)
            co_return;
        if (geloescht) {
            if (_arbeitsId == id)
                _arbeitsId = _state->_aktuellesNotizbuchId.value_or(QString());
            _ausgewaehlterIndex = -1;
        }
        zeichneZeilen();
    }

    // The rows are rebuilt after the copy dialog closes, so their note counts are read again,
    // unless the sheet is gone.
    QCoro::Task<> kopierenUndZeichnen(QString id)
    {
        QPointer<VerwaltungDialog> self(this);
        co_await kopierenDialog(this, _state, id);
        if (self)
            zeichneZeilen();
    }

    // The state carries out the import; afterwards the rows are rebuilt if the sheet still exists.
    QCoro::Task<> importieren()
    {
        QPointer<VerwaltungDialog> self(this);
        co_await _state->_importiereNotizbuch();
        if (self)
            zeichneZeilen();
    }

    // Reads as null once the state is destroyed, which t(), zeichneZeilen and the coroutines check
    // after their awaits.
    QPointer<NotizbuchPageState> _state;
    QString _arbeitsId;
    // -1 means no row is expanded.
    int _ausgewaehlterIndex = -1;
    QWidget* _zeilen = nullptr;
    QVBoxLayout* _zeilenLayout = nullptr;
    ScrollBereich* _scroll = nullptr;
};

} // namespace

// Single-line mode selects the start text so typing replaces it, and Return accepts. Multiline
// mode makes Tab move the focus instead of inserting a tab. The field is read through a guarded
// reader, so a destroyed field gives an empty string.
QCoro::Task<std::optional<QString>> frageText(QWidget* parent, QString objectName, QString titel, QString label,
                                              QString hinweis, QString text, QString abbrechen, QString ok,
                                              bool mehrzeilig)
{
    OverlayDialog* d = neuerDialog(parent, objectName, titel);
    QFrame* k = d->karte();
    QVBoxLayout* l = d->karteLayout();
    if (!label.isEmpty())
        l->addWidget(untertitelLabel(label, k));
    QWidget* feld = nullptr;
    std::function<QString()> lesen;
    if (mehrzeilig) {
        auto* e = new QPlainTextEdit(text, k);
        e->setPlaceholderText(hinweis);
        e->setTabChangesFocus(true);
        // Five text lines plus 16 pixels for frame and margins, e.g. a 17-pixel line spacing gives
        // 101.
        e->setFixedHeight(e->fontMetrics().lineSpacing() * 5 + 16);
        QPointer<QPlainTextEdit> p(e);
        lesen = [p] { return p ? p->toPlainText() : QString(); };
        feld = e;
    } else {
        auto* e = new QLineEdit(text, k);
        e->setPlaceholderText(hinweis);
        e->selectAll();
        QObject::connect(e, &QLineEdit::returnPressed, d, &QDialog::accept);
        QPointer<QLineEdit> p(e);
        lesen = [p] { return p ? p->text() : QString(); };
        feld = e;
    }
    feld->setObjectName(QStringLiteral("name_feld"));
    feld->setAccessibleName(label.isEmpty() ? titel : label);
    l->addWidget(feld);
    QPushButton* nein = textKnopf(abbrechen, QStringLiteral("abbrechen"), k);
    QObject::connect(nein, &QPushButton::clicked, d, &QDialog::reject);
    QPushButton* ja = gefuellterKnopf(ok, QStringLiteral("ok"), DialogFarben::primaer, k);
    QObject::connect(ja, &QPushButton::clicked, d, &QDialog::accept);
    l->addLayout(knopfZeile({nein, ja}));
    // The field gets the focus before the dialog opens, so the user can type at once.
    feld->setFocus();
    const int code = co_await oeffneUndWarte(d);
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    // Only an accepted answer is read, and it is trimmed, so input made only of spaces comes back
    // as an empty string.
    co_return lesen().trimmed();
}

GuiNotizbuchPrompts::GuiNotizbuchPrompts(QWidget* parent)
    : _parent(parent)
{
}

// Without a parent widget nothing can be shown, and the deletion counts as not confirmed.
QCoro::Task<bool> GuiNotizbuchPrompts::bestaetigeNotizbuchLoeschen(QString text)
{
    if (!_parent)
        co_return false;
    OverlayDialog* d = neuerDialog(_parent, QStringLiteral("notizbuch_loeschen_dialog"), QStringLiteral("Notizbuch löschen?"));
    d->karteLayout()->addWidget(textLabel(text, d->karte()));
    QPushButton* nein = textKnopf(QStringLiteral("Abbrechen"), QStringLiteral("abbrechen"), d->karte());
    QObject::connect(nein, &QPushButton::clicked, d, &QDialog::reject);
    QPushButton* ja = gefuellterKnopf(QStringLiteral("Löschen"), QStringLiteral("loeschen"), DialogFarben::rot, d->karte());
    QObject::connect(ja, &QPushButton::clicked, d, &QDialog::accept);
    d->karteLayout()->addLayout(knopfZeile({nein, ja}));
    // The focus starts on Abbrechen, so pressing the focused button cancels rather than deletes.
    nein->setFocus();
    co_return co_await oeffneUndWarte(d) == QDialog::Accepted;
}

// Export preselects `vorschlag` in the documents folder; import below starts with no name. Both
// give none when the page widget is gone.
QCoro::Task<std::optional<QString>> GuiNotizbuchPrompts::waehleExportPfad(QString vorschlag)
{
    if (!_parent)
        co_return std::nullopt;
    co_return co_await dateiDialog(_parent, QStringLiteral("export_datei_dialog"), QStringLiteral("Notizbuch exportieren"),
                                   QFileDialog::AcceptSave, vorschlag);
}

QCoro::Task<std::optional<QString>> GuiNotizbuchPrompts::waehleImportPfad()
{
    if (!_parent)
        co_return std::nullopt;
    co_return co_await dateiDialog(_parent, QStringLiteral("import_datei_dialog"), QStringLiteral("Notizbuch importieren"),
                                   QFileDialog::AcceptOpen, {});
}

// Umbenennen and Hinzufügen close with codes 100 and 101, which are mapped back to the choices
// here. Any other code, including a reject, means abbrechen. Only a missing parent gives none.
QCoro::Task<std::optional<NamensKonfliktWahl>> GuiNotizbuchPrompts::frageNamensKonflikt(QString text)
{
    if (!_parent)
        co_return std::nullopt;
    OverlayDialog* d = neuerDialog(_parent, QStringLiteral("konflikt_dialog"), QStringLiteral("Notizbuch existiert bereits"));
    d->karteLayout()->addWidget(textLabel(text, d->karte()));
    QPushButton* abbrechen = textKnopf(QStringLiteral("Abbrechen"), QStringLiteral("abbrechen"), d->karte());
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    QPushButton* umbenennen = textKnopf(QStringLiteral("Umbenennen"), QStringLiteral("umbenennen"), d->karte());
    QObject::connect(umbenennen, &QPushButton::clicked, d, [d] { d->done(ersteAntwort); });
    QPushButton* hinzufuegen =
        gefuellterKnopf(QStringLiteral("Hinzufügen"), QStringLiteral("hinzufuegen"), DialogFarben::primaer, d->karte());
    QObject::connect(hinzufuegen, &QPushButton::clicked, d, [d] { d->done(ersteAntwort + 1); });
    d->karteLayout()->addLayout(knopfZeile({abbrechen, umbenennen, hinzufuegen}));
    const int code = co_await oeffneUndWarte(d);
    if (code == ersteAntwort)
        co_return NamensKonfliktWahl::umbenennen;
    if (code == ersteAntwort + 1)
        co_return NamensKonfliktWahl::hinzufuegen;
    co_return NamensKonfliktWahl::abbrechen;
}

QCoro::Task<std::optional<QString>> GuiNotizbuchPrompts::frageNeuenNamen(QString vorschlag)
{
    if (!_parent)
        co_return std::nullopt;
    co_return co_await frageText(_parent, QStringLiteral("name_dialog"), QStringLiteral("Neuen Namen eingeben"),
                                 QStringLiteral("Name"), QStringLiteral("Neuer Name"), vorschlag,
                                 QStringLiteral("Abbrechen"), QStringLiteral("OK"));
}

// Returns once the management sheet has closed.
QCoro::Task<> zeigeNotizbuchVerwaltung(QWidget* parent, NotizbuchPageState* state)
{
    co_await oeffneUndWarte(new VerwaltungDialog(parent, state));
}

} // namespace korbly
