#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

namespace korbly {

// The image picker: asked for one image from the gallery, it gives the image's bytes or nothing.
class BildAuswahl
{
public:
    virtual ~BildAuswahl() = default;
    virtual QCoro::Task<std::optional<QByteArray>> waehleBild(QWidget* parent) = 0;
};

// The desktop's gallery: a file dialog for images that opens in the user's Pictures folder. A file
// that is no readable image gives nothing.
class DateiBildAuswahl final : public BildAuswahl
{
public:
    QCoro::Task<std::optional<QByteArray>> waehleBild(QWidget* parent) override;
};

// The photo choice of the article pages: a sheet at the bottom with the single source "galerie";
// with it chosen, the picker is asked for one image. Answers the image's bytes, or none when the
// sheet was dismissed or the picker gave nothing.
//
// Object names: "galerie_sheet", its row "galerie".
QCoro::Task<std::optional<QByteArray>> fotoAuswaehlen(QWidget* parent, BildAuswahl& auswahl);

} // namespace korbly
