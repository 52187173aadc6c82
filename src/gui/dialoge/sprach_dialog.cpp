/*
 * Builds the language dialog and keeps every edit in the working copy `_werte` until it closes.
 * Each click or switch changes `_werte` first, then calls `aktualisieren`, which rebuilds row
 * visibility, the selected row and all translatable texts from it, in the language now selected.
 * The five language rows come from the `sprachen` table, in its order. A separate, non-clickable
 * "German only" row replaces them while multilingual mode is off. `antwort` turns the close code
 * into the result, and `zeigeSprachDialog` opens the dialog without blocking and checks whether it
 * still exists after awaiting.
 */
#include "gui/dialoge/sprach_dialog.h"

#include "core/text/ui_texte.h"
#include "gui/material_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

namespace korbly {

namespace {

// One language row's data: `code` is both the row's object name suffix and the value stored in
// `_werte.sprache`; `flagge` is UTF-8 text shown in the row.
struct SprachEintrag
{
    const char* code;
    const char* flagge;
};

// Row order on screen follows this table, and the "German only" row takes its flag from the first
// entry, so `"de"` must stay first.
const SprachEintrag sprachen[] = {
    {"de", "🇩🇪"}, {"pl", "🇵🇱"}, {"en", "🇬🇧"}, {"cs", "🇨🇿"}, {"nl", "🇳🇱"},
};

} // namespace

// One row of the language dialog: the flag in large type, the name and, when selected, a check mark.
// A selected row has a light blue background, a blue frame and its name in bold.
class SprachZeile final : public ZeilenKnopf
{
public:
    // With `tippbar` false the row only displays state: it takes no focus, keeps the arrow cursor
    // and lets mouse events pass through, so it can never be clicked or toggled.
    SprachZeile(const QString& code, const QString& flagge, bool tippbar, QWidget* parent)
        : ZeilenKnopf(parent)
        , code(code)
        , _flagge(new QLabel(flagge, this))
        , _name(new QLabel(this))
        , _haken(new QLabel(this))
    {
        // A colour emoji font is requested so the flag text renders as a flag rather than as plain
        // letters.
        QFont f(QStringLiteral("Noto Color Emoji"));
        f.setPixelSize(28);
        _flagge->setFont(f);
        _flagge->setTextFormat(Qt::PlainText);
        _name->setTextFormat(Qt::PlainText);
        _name->setObjectName(QStringLiteral("name"));
        _haken->setPixmap(MaterialIcons::icon(QStringLiteral("check_circle"), DialogFarben::primaer, 24).pixmap(24, 24));
        _haken->setFixedSize(24, 24);
        hinzufuegen(_flagge);
        hinzufuegen(_name, 1);
        hinzufuegen(_haken);
        zeile()->setContentsMargins(14, 6, 14, 6);
        // Checkable so `setChecked` in `setAusgewaehlt` can report the selection; the row starts
        // unselected and styled accordingly.
        setCheckable(true);
        if (!tippbar) {
            setFocusPolicy(Qt::NoFocus);
            setCursor(Qt::ArrowCursor);
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        setAusgewaehlt(false);
    }

    void setName(const QString& name)
    {
        _name->setText(name);
        setAccessibleName(name);
    }
    QString name() const { return _name->text(); }
    bool ausgewaehlt() const { return _ausgewaehlt; }
    bool hakenSichtbar() const { return !_haken->isHidden(); }

    void setAusgewaehlt(bool ausgewaehlt)
    {
        _ausgewaehlt = ausgewaehlt;
        _haken->setVisible(ausgewaehlt);
        // The whole style sheet is replaced on every call. The unselected state keeps a
        // transparent 2px border, so selecting a row adds colour without changing its size.
        setStyleSheet(ausgewaehlt
                          ? QStringLiteral("QPushButton { background: %1; border: 2px solid %2; border-radius: 12px; }")
                                .arg(DialogFarben::primaerContainer.name(), DialogFarben::primaer.name())
                          : QStringLiteral("QPushButton { border: 2px solid transparent; border-radius: 12px; }"));
        // The font is rebuilt from the label's current one, so the pixel size is set again each
        // time along with the bold flag.
        QFont f = _name->font();
        f.setBold(ausgewaehlt);
        f.setPixelSize(15);
        _name->setFont(f);
        _name->setStyleSheet(QStringLiteral("color: %1;").arg(
            (ausgewaehlt ? DialogFarben::aufPrimaerContainer : DialogFarben::text).name()));
        setChecked(ausgewaehlt); // screen readers announce the selected row as checked
    }

    // Compared with `_werte.sprache` in `aktualisieren` to decide which row is selected.
    const QString code;

private:
    QLabel* _flagge;
    QLabel* _name;
    QLabel* _haken;
    bool _ausgewaehlt = false;
};

SprachDialog::SprachDialog(QWidget* parent, SprachDialogWerte start)
    : OverlayDialog(parent, Lage::mitte, true)
    , _werte(std::move(start))
{
    setObjectName(QStringLiteral("sprach_dialog"));
    setKartenBreite(420);
    QFrame* k = karte();
    QVBoxLayout* l = karteLayout();

    _titel = titelLabel(QString(), k);
    l->addWidget(_titel);

    auto* zeilen = new QVBoxLayout;
    zeilen->setSpacing(6);
    // Each row's name is translated into that row's own language (`translate(key, code)`), so
    // these names stay fixed when another language is selected.
    for (const SprachEintrag& s : sprachen) {
        const QString code = QString::fromLatin1(s.code);
        auto* zeile = new SprachZeile(code, QString::fromUtf8(s.flagge), true, k);
        zeile->setObjectName(QStringLiteral("sprache_") + code);
        zeile->setName(UiTexte::translate(QStringLiteral("sprache_") + code, code));
        // `code` is captured by value, because the loop variable goes out of scope before any
        // click arrives.
        connect(zeile, &QPushButton::clicked, this, [this, code] { waehle(code); });
        zeilen->addWidget(zeile);
        _zeilen << zeile;
    }
    // Always shown as selected; `aktualisieren` never changes its selection, only its visibility
    // and name.
    _nurDeutsch = new SprachZeile(QStringLiteral("de"), QString::fromUtf8(sprachen[0].flagge), false, k);
    _nurDeutsch->setObjectName(QStringLiteral("sprache_nur_deutsch"));
    _nurDeutsch->setAusgewaehlt(true);
    zeilen->addWidget(_nurDeutsch);
    l->addLayout(zeilen);

    l->addWidget(trennLinie(k));
    auto* mehrsprachigSchalter = new Schalter;
    mehrsprachigSchalter->setObjectName(QStringLiteral("mehrsprachig"));
    mehrsprachigSchalter->setChecked(_werte.mehrsprachig);
    _mehrsprachig = new SchalterZeile(mehrsprachigSchalter, k);
    l->addWidget(_mehrsprachig);
    // Turning multilingual mode off forces the language back to "de", so saving then answers
    // German whichever row was selected before.
    connect(mehrsprachigSchalter, &QAbstractButton::toggled, this, [this](bool an) {
        _werte.mehrsprachig = an;
        if (!an)
            _werte.sprache = QStringLiteral("de");
        aktualisieren();
    });

    _toggleLinie = trennLinie(k);
    l->addWidget(_toggleLinie);
    auto* toggleSchalter = new Schalter;
    toggleSchalter->setObjectName(QStringLiteral("sprache_toggle_sichtbar"));
    toggleSchalter->setChecked(_werte.spracheToggleSichtbar);
    _toggle = new SchalterZeile(toggleSchalter, k);
    l->addWidget(_toggle);
    // This switch only records its value; nothing else on screen depends on it, so no refresh
    // follows.
    connect(toggleSchalter, &QAbstractButton::toggled, this, [this](bool an) { _werte.spracheToggleSichtbar = an; });

    l->addSpacing(4);
    _abbrechen = textKnopf(QString(), QStringLiteral("abbrechen"), k);
    _speichern = gefuellterKnopf(QString(), QStringLiteral("speichern"), DialogFarben::primaer, k);
    // Default button, so Enter saves.
    _speichern->setDefault(true);
    connect(_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(_speichern, &QPushButton::clicked, this, &QDialog::accept);
    l->addLayout(knopfZeile({_abbrechen, _speichern}));

    // Fills every text left empty above and applies the start selection.
    aktualisieren();
    // Focus goes to the row matching the start language; if the start language matches none of the
    // five codes, no row gets focus here.
    for (SprachZeile* zeile : std::as_const(_zeilen))
        if (zeile->ausgewaehlt())
            zeile->setFocus();
}

QString SprachDialog::t(const QString& key) const
{
    return UiTexte::translate(key, _werte.sprache);
}

// While multilingual mode is off the language stays as it is, whatever was clicked.
void SprachDialog::waehle(const QString& code)
{
    if (_werte.mehrsprachig)
        _werte.sprache = code;
    aktualisieren(); // also when nothing changed: a click toggled the row's checked state

}

// Every text goes through `t`, so after a language click the title, switches and buttons switch to
// that language at once.
void SprachDialog::aktualisieren()
{
    const QString titel = t(QStringLiteral("sprache_waehlen"));
    _titel->setText(titel);
    setWindowTitle(titel);
    setAccessibleName(titel);

    for (SprachZeile* zeile : std::as_const(_zeilen)) {
        zeile->setVisible(_werte.mehrsprachig);
        zeile->setAusgewaehlt(zeile->code == _werte.sprache);
    }
    _nurDeutsch->setVisible(!_werte.mehrsprachig);
    // Unlike the five language rows, this name follows the selected language.
    _nurDeutsch->setName(t(QStringLiteral("sprache_de_nur_deutsch")));

    if (_werte.mehrsprachig)
        _mehrsprachig->setTexte(t(QStringLiteral("mehrsprachig_aktiviert")), t(QStringLiteral("alle_sprachen_verfuegbar")));
    else
        _mehrsprachig->setTexte(t(QStringLiteral("nur_deutsch")), t(QStringLiteral("keine_sprachauswahl_moeglich")));

    _toggleLinie->setVisible(_werte.mehrsprachig);
    _toggle->setVisible(_werte.mehrsprachig);
    _toggle->setTexte(t(QStringLiteral("sprache_toggle_sichtbar")), QString());

    const QString abbrechen = t(QStringLiteral("abbrechen"));
    _abbrechen->setText(abbrechen);
    _abbrechen->setAccessibleName(abbrechen);
    const QString speichern = t(QStringLiteral("speichern"));
    _speichern->setText(speichern);
    _speichern->setAccessibleName(speichern);
}

// `sprache` is set only when the dialog was accepted. Both switch values are answered for any
// close code, so a cancelled dialog still reports the switches as they stood.
SprachDialogAntwort SprachDialog::antwort(int code) const
{
    SprachDialogAntwort a;
    if (code == QDialog::Accepted)
        a.sprache = _werte.sprache;
    a.mehrsprachig = _werte.mehrsprachig;
    a.spracheToggleSichtbar = _werte.spracheToggleSichtbar;
    return a;
}

QCoro::Task<SprachDialogAntwort> zeigeSprachDialog(QWidget* parent, SprachDialogWerte start)
{
    auto* dialog = new SprachDialog(parent, start);
    // The guarded pointer becomes null if the dialog is destroyed while the coroutine waits, so
    // `d` is checked before use.
    QPointer<SprachDialog> d(dialog);
    const int code = co_await oeffneUndWarte(dialog);
    if (d)
        co_return d->antwort(code);
    // The window went away with the dialog: nothing was chosen.
    co_return SprachDialogAntwort{std::nullopt, start.mehrsprachig, start.spracheToggleSichtbar};
}

} // namespace korbly
