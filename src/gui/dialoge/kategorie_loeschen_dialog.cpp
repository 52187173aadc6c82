/*
 * Shows the category-delete question and turns the user's choice into an answer. The choice
 * between moving and deleting appears only when the category holds articles. The target is read
 * from the drop-down in the accepted handler, while the widgets still exist. Cancel, Escape or a
 * destroyed dialog give nullopt; the delete button gives the answer, which carries a target only
 * when moving was chosen.
 */
#include "gui/dialoge/kategorie_loeschen_dialog.h"

#include "gui/dialoge/dialog_basis.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace korbly {

QCoro::Task<std::optional<KategorieLoeschenAntwort>>
zeigeKategorieLoeschenDialog(QWidget* parent, KategorieLoeschenFrage frage, std::function<QString(const QString&)> texte,
                             std::function<QString(const QString&)> produktName)
{
    // Turns a C string key into a lookup through `texte`, which is called without a check, so it
    // must not be empty.
    const auto t = [&](const char* key) { return texte(QString::fromLatin1(key)); };
    OverlayDialog* d = titelDialog(parent, QStringLiteral("kategorie_loeschen_dialog"), frage.titel, 440);
    QFrame* karte = d->karte();
    QVBoxLayout* l = d->karteLayout();
    QLabel* text = textLabel(frage.text, karte);
    text->setObjectName(QStringLiteral("text"));
    l->addWidget(text);
    QRadioButton* verschieben = nullptr;
    QComboBox* ziel = nullptr;
    if (frage.artikelAnzahl > 0) {
        verschieben = new QRadioButton(t("artikel_verschieben_nach"), karte);
        verschieben->setObjectName(QStringLiteral("artikel_verschieben"));
        verschieben->setAccessibleName(verschieben->text());
        // With no targets, moving is impossible: the move option starts unchecked and disabled,
        // and the delete option starts checked instead.
        verschieben->setChecked(!frage.ziele.isEmpty());
        verschieben->setEnabled(!frage.ziele.isEmpty());
        ziel = new QComboBox(karte);
        ziel->setObjectName(QStringLiteral("ziel_kategorie"));
        ziel->setAccessibleName(t("artikel_verschieben_nach"));
        for (const QString& name : std::as_const(frage.ziele))
            ziel->addItem(produktName ? produktName(name) : name, name);
        // indexOf gives -1 when the suggestion is not among the targets; max turns that into 0,
        // the first target.
        ziel->setCurrentIndex(std::max(0, static_cast<int>(frage.ziele.indexOf(frage.vorschlag))));
        auto* loeschen = new QRadioButton(t("artikel_mitloeschen"), karte);
        loeschen->setObjectName(QStringLiteral("artikel_loeschen"));
        loeschen->setAccessibleName(loeschen->text());
        loeschen->setChecked(frage.ziele.isEmpty());
        // The drop-down is enabled only while moving is chosen. The explicit setEnabled below sets
        // the starting state, because toggled fires only on a change.
        QObject::connect(verschieben, &QRadioButton::toggled, ziel, &QComboBox::setEnabled);
        ziel->setEnabled(verschieben->isChecked());
        l->addWidget(verschieben);
        l->addWidget(ziel);
        l->addWidget(loeschen);
    }
    QPushButton* abbrechen = textKnopf(t("abbrechen"), QStringLiteral("abbrechen"), karte);
    QPushButton* loeschenKnopf = gefuellterKnopf(t("loeschen"), QStringLiteral("loeschen"), DialogFarben::rot, karte);
    // Cancel is the default button, so Enter never deletes the category.
    abbrechen->setDefault(true);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(loeschenKnopf, &QPushButton::clicked, d, &QDialog::accept);
    l->addLayout(knopfZeile({abbrechen, loeschenKnopf}));

    // The choice is read when the dialog closes, before it is deleted.
    auto antwort = std::make_shared<KategorieLoeschenAntwort>();
    QObject::connect(d, &QDialog::accepted, d, [antwort, verschieben, ziel] {
        if (verschieben && verschieben->isChecked() && ziel->currentIndex() >= 0)
            antwort->ziel = ziel->currentData().toString();
    });
    const int code = co_await oeffneUndWarte(d);
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return *antwort;
}

} // namespace korbly
