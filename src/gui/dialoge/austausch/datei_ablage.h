#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QMimeData;
class QWidget;

namespace korbly {

// Lets a list file be dropped on a widget (the main window's page): a drag is taken only when it
// carries exactly one local file whose name ends in ".csv" (any letter case) and no dialog is open
// over the window; the drop hands the file's path on.
class DateiAblage final : public QObject
{
public:
    DateiAblage(QWidget* ziel, std::function<void(const QString& pfad)> importieren);

    // The path of the one local .csv file the data carries; none for anything else.
    static std::optional<QString> csvPfad(const QMimeData* daten);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool nimmtAn(const QMimeData* daten) const;

    QPointer<QWidget> _ziel;
    std::function<void(const QString&)> _importieren;
};

} // namespace korbly
