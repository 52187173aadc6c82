/*
 * Builds the scrollable article form and converts between its fields and an ArtikelFormular. The
 * fields are the German name, one name field per other language, category, count and price, amount
 * and unit, remark, the photo area, and an optional standard-product checkbox. formular() reads
 * every field, setFormular() fills them, and namenGeaendert fires on each name edit. A settings
 * listener registered in the constructor and removed in the destructor shows or hides the
 * other-language fields. FotoAnsicht paints the photo cropped to fill a rounded 200-pixel-high
 * box.
 */
#include "gui/seiten/artikel_formular_widget.h"

#include "core/models/standard_daten.h"
#include "core/settings/einstellungen.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/material_icons.h"
#include "gui/widgets/sprach_text_feld.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korbly {

namespace {

// Looks up the UI text for a Latin-1 key through UiUebersetzer.
QString t(const char* key)
{
    return UiUebersetzer::translate(QString::fromLatin1(key));
}

// The focused border is 1 px thicker and the padding 1 px smaller (1+8 = 2+7 = 9 px), so text does
// not shift when a field gains focus.
const char* const formularStil = R"(
#formular_inhalt { background: palette(window); }
QLineEdit, QComboBox {
    border: 1px solid #B0B4BA; border-radius: 8px; padding: 8px 10px; background: white; min-height: 22px;
}
QLineEdit:focus, QComboBox:focus { border: 2px solid #1976D2; padding: 7px 9px; }
QLabel[rolle="feldlabel"] { color: #44474E; }
QComboBox::drop-down { border: none; width: 28px; }
#foto_hinzufuegen {
    border: 1px solid #79747E; border-radius: 20px; padding: 8px 18px; color: #1976D2; background: transparent;
}
#foto_hinzufuegen:hover { background: rgba(25,118,210,20); }
#foto_entfernen { background: rgba(0,0,0,140); border-radius: 16px; }
#foto_entfernen:hover { background: rgba(0,0,0,190); }
)";

} // namespace

QString eigenerSprachName(const QString& sprache)
{
    // Each language's own name for itself; any other code comes back unchanged, so "fr" stays
    // "fr".
    static const QHash<QString, QString> namen = {
        {QStringLiteral("pl"), QStringLiteral("Polski")},
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("cs"), QStringLiteral("Čeština")},
        {QStringLiteral("nl"), QStringLiteral("Nederlands")},
    };
    return namen.value(sprache, sprache);
}

QString namensHinweis(const QString& sprache, const QString& aktuelleSprache)
{
    // Example placeholders are given only while the UI language is German; otherwise, and for
    // unlisted languages, the hint is empty.
    if (aktuelleSprache != QLatin1String("de"))
        return {};
    static const QHash<QString, QString> hinweise = {
        {QStringLiteral("pl"), QStringLiteral("z.B. Jabłko")},
        {QStringLiteral("en"), QStringLiteral("e.g. Apple")},
        {QStringLiteral("cs"), QStringLiteral("např. Jablko")},
        {QStringLiteral("nl"), QStringLiteral("bijv. Appel")},
    };
    return hinweise.value(sprache);
}

// ---- FotoAnsicht ----

FotoAnsicht::FotoAnsicht(QWidget* parent)
    : QWidget(parent)
{
    // Fixed height with expanding width; the 200 px matches the height zeigeFoto gives the photo
    // area.
    setFixedHeight(200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FotoAnsicht::setBild(const QPixmap& bild)
{
    _bild = bild;
    update();
}

QSize FotoAnsicht::sizeHint() const
{
    return {320, 200};
}

void FotoAnsicht::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath rand;
    // Everything below is clipped to corners with a 12-pixel radius, the grey placeholder too.
    rand.addRoundedRect(QRectF(rect()), 12, 12);
    p.setClipPath(rand);
    if (_bild.isNull()) {
        p.fillRect(rect(), QColor(0xE0, 0xE0, 0xE0));
        return;
    }
    // Cropped to fill: scale until both sides cover the area, centre the rest.
    const QSizeF quelle = _bild.deviceIndependentSize();
    // The larger of the two ratios makes both sides cover the box. For example, 320×200 with a
    // 400×400 image gives ratios 0.8 and 0.5; 0.8 scales to 320×320, which is placed at y −60, so
    // 60 px are cut top and bottom.
    const qreal faktor = std::max(width() / quelle.width(), height() / quelle.height());
    const QSizeF ziel = quelle * faktor;
    const QRectF zielRechteck((width() - ziel.width()) / 2, (height() - ziel.height()) / 2, ziel.width(), ziel.height());
    // The source is the whole pixmap in its device pixels; the scale used the device-independent
    // size, so HiDPI pixmaps end up the same size on screen.
    p.drawPixmap(zielRechteck, _bild, QRectF(QPointF(0, 0), _bild.size()));
}

// ---- ArtikelFormularWidget ----

ArtikelFormularWidget::ArtikelFormularWidget(AppEinstellungen& einstellungen, const QList<Kategorie>& kategorien,
                                             bool mitStandardproduktZeile, QWidget* parent)
    : QWidget(parent)
    , _einstellungen(einstellungen)
{
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("formular"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With resizable content and no horizontal bar, the form always follows the width and scrolls
    // only vertically.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    aussen->addWidget(scroll);

    auto* inhalt = new QWidget;
    inhalt->setObjectName(QStringLiteral("formular_inhalt"));
    // The style sheet is set on the content widget and applies to all the fields inside it.
    inhalt->setStyleSheet(QString::fromUtf8(formularStil));
    auto* spalte = new QVBoxLayout(inhalt);
    spalte->setContentsMargins(16, 16, 16, 24);
    spalte->setSpacing(14);

    // Autocorrection and voice mode are read once, here; the settings listener below changes only
    // which fields are visible.
    const auto feldOptionen = [this](const QString& label, const QString& hinweis, bool autofokus) {
        SprachTextFeldOptionen o;
        o.label = label;
        o.hinweis = hinweis;
        o.autofokus = autofokus;
        o.autokorrektur = _einstellungen.autokorrektur;
        o.spracheingabeModus = _einstellungen.spracheingabeModus;
        return o;
    };

    // Only the German name field asks for autofocus.
    _name = new SprachTextFeld(feldOptionen(t("artikelname_de"), {}, true), inhalt);
    _name->setObjectName(QStringLiteral("name_de"));
    _name->eingabe()->setAccessibleName(t("artikelname_de"));
    connect(_name->eingabe(), &QLineEdit::textChanged, this, &ArtikelFormularWidget::namenGeaendert);
    spalte->addWidget(_name);

    // German already has its field; every other language gets one, keyed by code in _namen.
    // _sprachFolge keeps their order for formular().
    for (const QString& sprache : sprachen()) {
        if (sprache == QLatin1String("de"))
            continue;
        const QString label = t("artikelname_sprache").replace(QStringLiteral("{sprache}"), eigenerSprachName(sprache));
        // The hint depends on the UI language at construction time.
        auto* feld = new SprachTextFeld(feldOptionen(label, namensHinweis(sprache, _einstellungen.aktuelleSprache), false),
                                        inhalt);
        feld->setObjectName(QStringLiteral("name_") + sprache);
        feld->eingabe()->setAccessibleName(label);
        connect(feld->eingabe(), &QLineEdit::textChanged, this, &ArtikelFormularWidget::namenGeaendert);
        spalte->addWidget(feld);
        _namen.insert(sprache, feld);
        _sprachFolge << sprache;
    }

    // Category.
    _kategorie = new QComboBox(inhalt);
    _kategorie->setObjectName(QStringLiteral("kategorie"));
    _kategorie->setAccessibleName(t("kategorie"));
    _kategorie->setPlaceholderText(t("kategorie"));
    for (const Kategorie& k : kategorien)
        _kategorie->addItem(UiUebersetzer::translateProduct(k.name), k.name);
    // No selection shows the placeholder and leaves the category unset in formular().
    _kategorie->setCurrentIndex(-1);
    spalte->addLayout(mitLabel(feldLabel(t("kategorie"), inhalt), _kategorie));

    // Count and price.
    auto* zeile1 = new QHBoxLayout;
    zeile1->setSpacing(12);
    _anzahl = new QLineEdit(QStringLiteral("1"), inhalt);
    _anzahl->setObjectName(QStringLiteral("anzahl"));
    _anzahl->setAccessibleName(t("anzahl"));
    // These are hints for on-screen keyboards; the text itself is not restricted here.
    _anzahl->setInputMethodHints(Qt::ImhDigitsOnly);
    _preis = new QLineEdit(inhalt);
    _preis->setObjectName(QStringLiteral("preis"));
    _preis->setAccessibleName(t("preis"));
    _preis->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    zeile1->addLayout(mitLabel(feldLabel(t("anzahl"), inhalt), _anzahl), 1);
    zeile1->addLayout(mitLabel(feldLabel(t("preis"), inhalt), _preis), 1);
    spalte->addLayout(zeile1);

    // Amount and unit.
    auto* zeile2 = new QHBoxLayout;
    zeile2->setSpacing(12);
    _menge = new QLineEdit(inhalt);
    _menge->setObjectName(QStringLiteral("menge"));
    _menge->setAccessibleName(t("menge"));
    _menge->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _einheit = new QComboBox(inhalt);
    _einheit->setObjectName(QStringLiteral("einheit"));
    _einheit->setAccessibleName(t("einheit"));
    _einheit->setPlaceholderText(t("einheit"));
    auto einheiten = QList<Mengeneinheit>(alleMengeneinheiten().begin(), alleMengeneinheiten().end());
    // Sorted by the unit label, then shown with an upper-case first letter. The item data is
    // position(e), which formular() turns back with mengeneinheitAusPosition.
    std::sort(einheiten.begin(), einheiten.end(),
              [](Mengeneinheit a, Mengeneinheit b) { return bezeichner(a) < bezeichner(b); });
    for (Mengeneinheit e : einheiten) {
        QString text = bezeichner(e);
        text[0] = text[0].toUpper();
        _einheit->addItem(text, position(e));
    }
    _einheit->setCurrentIndex(-1);
    zeile2->addLayout(mitLabel(feldLabel(t("menge"), inhalt), _menge), 1);
    zeile2->addLayout(mitLabel(feldLabel(t("einheit"), inhalt), _einheit), 1);
    spalte->addLayout(zeile2);

    // Remark.
    _bemerkung = new SprachTextFeld(feldOptionen(t("bemerkung"), {}, false), inhalt);
    _bemerkung->setObjectName(QStringLiteral("bemerkung"));
    _bemerkung->eingabe()->setAccessibleName(t("bemerkung"));
    spalte->addWidget(_bemerkung);

    // Photo.
    _fotoBereich = new QStackedWidget(inhalt);
    _fotoKnopf = new QPushButton(MaterialIcons::icon(QStringLiteral("add_a_photo"), QColor(0x19, 0x76, 0xD2)),
                                 t("foto_hinzufuegen"));
    _fotoKnopf->setObjectName(QStringLiteral("foto_hinzufuegen"));
    _fotoKnopf->setAccessibleName(t("foto_hinzufuegen"));
    _fotoKnopf->setCursor(Qt::PointingHandCursor);
    connect(_fotoKnopf, &QPushButton::clicked, this, &ArtikelFormularWidget::fotoAuswaehlen);
    auto* knopfSeite = new QWidget;
    auto* knopfZeile = new QHBoxLayout(knopfSeite);
    knopfZeile->setContentsMargins(0, 0, 0, 0);
    knopfZeile->addWidget(_fotoKnopf);
    knopfZeile->addStretch(1);
    _fotoBereich->addWidget(knopfSeite);
    _foto = new FotoAnsicht;
    _foto->setObjectName(QStringLiteral("foto_bild"));
    _foto->setAccessibleName(QStringLiteral("Foto"));
    // A child of the photo that shares its grid cell, so it floats over the photo's top-right
    // corner.
    _fotoEntfernen = new QToolButton(_foto);
    _fotoEntfernen->setObjectName(QStringLiteral("foto_entfernen"));
    _fotoEntfernen->setAccessibleName(QStringLiteral("Foto entfernen"));
    _fotoEntfernen->setToolTip(QStringLiteral("Foto entfernen"));
    _fotoEntfernen->setIcon(MaterialIcons::icon(QStringLiteral("close"), Qt::white));
    _fotoEntfernen->setFixedSize(32, 32);
    _fotoEntfernen->setCursor(Qt::PointingHandCursor);
    connect(_fotoEntfernen, &QToolButton::clicked, this, &ArtikelFormularWidget::fotoEntfernen);
    auto* fotoSeite = new QWidget;
    auto* fotoLayout = new QGridLayout(fotoSeite);
    fotoLayout->setContentsMargins(0, 0, 0, 0);
    fotoLayout->addWidget(_foto, 0, 0);
    fotoLayout->addWidget(_fotoEntfernen, 0, 0, Qt::AlignTop | Qt::AlignRight);
    _fotoBereich->addWidget(fotoSeite);
    _fotoBereich->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    spalte->addWidget(_fotoBereich);
    // The form starts with the add-photo button.
    zeigeFotoKnopf();

    // Without this row, _alsStandardprodukt stays null and alsStandardprodukt() returns false.
    if (mitStandardproduktZeile) {
        _alsStandardprodukt = new QCheckBox(t("als_standardprodukt"), inhalt);
        _alsStandardprodukt->setObjectName(QStringLiteral("als_standardprodukt"));
        _alsStandardprodukt->setAccessibleName(t("als_standardprodukt"));
        _alsStandardprodukt->setCursor(Qt::PointingHandCursor);
        spalte->addWidget(_alsStandardprodukt);
    }
    spalte->addStretch(1);
    scroll->setWidget(inhalt);

    zeigeMehrsprachig();
    // The id is kept so the destructor can unregister, and the callback cannot reach a deleted
    // widget.
    _listenerId = _einstellungen.addListener([this] { zeigeMehrsprachig(); });
}

ArtikelFormularWidget::~ArtikelFormularWidget()
{
    _einstellungen.removeListener(_listenerId);
}

QLabel* ArtikelFormularWidget::feldLabel(const QString& text, QWidget* parent)
{
    // Plain text keeps translated labels from being read as rich text. The "rolle" property is
    // matched by the style sheet's label colour.
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("rolle", "feldlabel");
    return l;
}

QVBoxLayout* ArtikelFormularWidget::mitLabel(QLabel* label, QWidget* feld)
{
    // The same spacing as the labels of the voice text fields.
    auto* spalte = new QVBoxLayout;
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(2);
    // The buddy makes the label's shortcut and accessibility point to the field.
    label->setBuddy(feld);
    spalte->addWidget(label);
    spalte->addWidget(feld);
    return spalte;
}

void ArtikelFormularWidget::zeigeMehrsprachig()
{
    // Only the other-language fields are toggled; the German name is always shown.
    for (SprachTextFeld* feld : std::as_const(_namen))
        feld->setVisible(_einstellungen.mehrsprachig);
}

ArtikelFormular ArtikelFormularWidget::formular() const
{
    ArtikelFormular f;
    f.name = _name->text();
    // Hidden fields (multilingual mode off) keep what they hold: an edited article keeps its names.
    for (const QString& sprache : _sprachFolge)
        f.namen.append({sprache, _namen.value(sprache)->text()});
    f.bemerkung = _bemerkung->text();
    f.anzahl = _anzahl->text();
    f.preis = _preis->text();
    f.menge = _menge->text();
    // Category and unit are set only when an entry is selected; otherwise they stay unset in the
    // result.
    if (_kategorie->currentIndex() >= 0)
        f.kategorie = _kategorie->currentData().toString();
    if (_einheit->currentIndex() >= 0)
        f.einheit = mengeneinheitAusPosition(_einheit->currentData().toInt());
    return f;
}

void ArtikelFormularWidget::setFormular(const ArtikelFormular& f)
{
    _name->setText(f.name);
    // A name whose language has no field here is dropped.
    for (const auto& [sprache, text] : f.namen)
        if (SprachTextFeld* feld = _namen.value(sprache))
            feld->setText(text);
    _bemerkung->setText(f.bemerkung);
    _anzahl->setText(f.anzahl);
    _preis->setText(f.preis);
    _menge->setText(f.menge);
    int k = -1;
    if (f.kategorie) {
        k = _kategorie->findData(*f.kategorie);
        // A stored category missing from the list is added at the end and selected, for example a
        // category since removed from the list.
        if (k < 0) {
            // A category the list no longer has: offer it, so that saving keeps it.
            _kategorie->addItem(UiUebersetzer::translateProduct(*f.kategorie), *f.kategorie);
            k = _kategorie->count() - 1;
        }
    }
    _kategorie->setCurrentIndex(k);
    // An unknown unit gives findData −1, which clears the selection.
    _einheit->setCurrentIndex(f.einheit ? _einheit->findData(position(*f.einheit)) : -1);
}

bool ArtikelFormularWidget::alsStandardprodukt() const
{
    // False whenever the form was built without the checkbox.
    return _alsStandardprodukt && _alsStandardprodukt->isChecked();
}

void ArtikelFormularWidget::zeigeFoto(const QPixmap& bild)
{
    _foto->setBild(bild);
    _fotoBereich->setCurrentIndex(1);
    // Photo page: fixed at the FotoAnsicht height of 200.
    _fotoBereich->setFixedHeight(200);
}

void ArtikelFormularWidget::zeigeFotoKnopf()
{
    _foto->setBild({});
    _fotoBereich->setCurrentIndex(0);
    // Button page: only as tall as the button plus 4 px, so no empty 200-pixel box is left.
    _fotoBereich->setFixedHeight(_fotoKnopf->sizeHint().height() + 4);
}

bool ArtikelFormularWidget::zeigtFoto() const
{
    return _fotoBereich->currentIndex() == 1;
}

const QPixmap& ArtikelFormularWidget::gezeigtesFoto() const
{
    // A reference into FotoAnsicht; it stays valid only until the next setBild or until the widget
    // is destroyed.
    return _foto->bild();
}

} // namespace korbly
