#pragma once

#include "core/models/kategorie.h"
#include "core/state/artikel_formular.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace korbly {

class AppEinstellungen;
class SprachTextFeld;

// A picture 200 pixels high over the full width, cropped to fill, with rounded corners.
class FotoAnsicht : public QWidget
{
    Q_OBJECT

public:
    explicit FotoAnsicht(QWidget* parent = nullptr);
    void setBild(const QPixmap& bild);
    const QPixmap& bild() const { return _bild; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap _bild;
};

// The article form of the add and edit pages, in one scrolling column: the German name, the names in
// the other data languages (multilingual mode only, following the setting), category, count and
// price, amount and unit, remark, the photo area and (add page only) the standard-product check row.
//
// Object names: "name_de", "name_" + language code (voice text fields), "kategorie", "anzahl",
// "preis", "menge", "einheit", "bemerkung", "foto_hinzufuegen", "foto_bild", "foto_entfernen",
// "als_standardprodukt".
class ArtikelFormularWidget : public QWidget
{
    Q_OBJECT

public:
    ArtikelFormularWidget(AppEinstellungen& einstellungen, const QList<Kategorie>& kategorien,
                          bool mitStandardproduktZeile, QWidget* parent = nullptr);
    ~ArtikelFormularWidget() override;

    // The fields as the user left them, and filling them.
    ArtikelFormular formular() const;
    void setFormular(const ArtikelFormular& formular);
    bool alsStandardprodukt() const;

    SprachTextFeld* nameFeld() const { return _name; }
    SprachTextFeld* namensFeld(const QString& sprache) const { return _namen.value(sprache); }
    QComboBox* kategorieAuswahl() const { return _kategorie; }
    QComboBox* einheitAuswahl() const { return _einheit; }

    // The photo area: the picture with its close button, or the add-photo button.
    void zeigeFoto(const QPixmap& bild);
    void zeigeFotoKnopf();
    bool zeigtFoto() const;
    const QPixmap& gezeigtesFoto() const;

Q_SIGNALS:
    // A name field changed (the German one or another language's).
    void namenGeaendert();
    void fotoAuswaehlen();
    void fotoEntfernen();

private:
    void zeigeMehrsprachig();
    QLabel* feldLabel(const QString& text, QWidget* parent);
    static QVBoxLayout* mitLabel(QLabel* label, QWidget* feld);

    AppEinstellungen& _einstellungen;
    int _listenerId = 0;
    SprachTextFeld* _name = nullptr;
    QHash<QString, SprachTextFeld*> _namen;
    QStringList _sprachFolge;
    QComboBox* _kategorie = nullptr;
    QLineEdit* _anzahl = nullptr;
    QLineEdit* _preis = nullptr;
    QLineEdit* _menge = nullptr;
    QComboBox* _einheit = nullptr;
    SprachTextFeld* _bemerkung = nullptr;
    QStackedWidget* _fotoBereich = nullptr;
    QPushButton* _fotoKnopf = nullptr;
    FotoAnsicht* _foto = nullptr;
    QToolButton* _fotoEntfernen = nullptr;
    QCheckBox* _alsStandardprodukt = nullptr;
};

// The name of a data language in that language ("Polski", "English", …); the code for others.
QString eigenerSprachName(const QString& sprache);
// The example hint of a name field while the interface language is German; empty otherwise.
QString namensHinweis(const QString& sprache, const QString& aktuelleSprache);

} // namespace korbly
