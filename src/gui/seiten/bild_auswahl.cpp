/*
 * Lets the user pick an image in two awaited steps. fotoAuswaehlen shows a bottom sheet with a
 * single gallery row. Only when that row accepts the sheet does it pass the original parent on to
 * the given BildAuswahl. DateiBildAuswahl, the desktop form, opens a file dialog and returns the
 * chosen file's bytes if Qt recognises them as an image. Each step guards its widget with a
 * QPointer, because the coroutine is suspended while a dialog is open.
 */
#include "gui/seiten/bild_auswahl.h"

#include "core/text/ui_uebersetzer.h"
#include "gui/dialoge/dialog_basis.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace korbly {

QCoro::Task<std::optional<QByteArray>> DateiBildAuswahl::waehleBild(QWidget* parent)
{
    auto* dialog = new QFileDialog(parent, QStringLiteral("Foto auswählen"),
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    dialog->setObjectName(QStringLiteral("bild_dateidialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters({QStringLiteral("Bilder (*.jpg *.jpeg *.png *.webp *.gif *.bmp *.heic)"),
                            QStringLiteral("Alle Dateien (*)")});
    // The dialog is checked again after the await, so selectedFiles is never read from a dialog
    // that was deleted while the coroutine waited.
    QPointer<QFileDialog> d(dialog);
    const int code = co_await oeffneUndWarte(dialog);
    if (code != QDialog::Accepted || !d || d->selectedFiles().isEmpty())
        co_return std::nullopt;
    QFile datei(d->selectedFiles().constFirst());
    if (!datei.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    QByteArray bytes = datei.readAll();
    // The probe reads the same in-memory bytes that are returned, so the check and the result
    // cannot differ.
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::ReadOnly);
    QImageReader leser(&puffer);
    // A file picked through "Alle Dateien" that has no supported image format fails here and
    // yields nothing instead of raw bytes.
    if (!leser.canRead())
        co_return std::nullopt;
    co_return bytes;
}

QCoro::Task<std::optional<QByteArray>> fotoAuswaehlen(QWidget* parent, BildAuswahl& auswahl)
{
    // If the parent is destroyed while the sheet is open, the file dialog is skipped and the
    // result is nullopt.
    QPointer<QWidget> p(parent);
    auto* sheet = new OverlayDialog(parent, OverlayDialog::Lage::unten, true);
    sheet->setObjectName(QStringLiteral("galerie_sheet"));
    sheet->setAccessibleName(UiUebersetzer::translate(QStringLiteral("galerie")));
    auto* galerie = new ZeilenKnopf(sheet->karte());
    galerie->setObjectName(QStringLiteral("galerie"));
    galerie->setAccessibleName(UiUebersetzer::translate(QStringLiteral("galerie")));
    galerie->hinzufuegen(iconLabel(QStringLiteral("photo_library"), DialogFarben::textGrau, 24, galerie));
    auto* text = new QLabel(UiUebersetzer::translate(QStringLiteral("galerie")), galerie);
    text->setTextFormat(Qt::PlainText);
    text->setProperty("rolle", "text");
    galerie->hinzufuegen(text, 1);
    // Only tapping the row accepts the sheet; any other way of closing it leaves the code not
    // Accepted.
    QObject::connect(galerie, &QPushButton::clicked, sheet, &QDialog::accept);
    sheet->karteLayout()->addWidget(galerie);
    galerie->setFocus();
    const int code = co_await oeffneUndWarte(sheet);
    if (code != QDialog::Accepted || !p)
        co_return std::nullopt;
    // The still-live parent is taken from the QPointer and becomes the file dialog's parent.
    QWidget* ziel = p;
    const std::optional<QByteArray> bild = co_await auswahl.waehleBild(ziel);
    co_return bild;
}

} // namespace korbly
