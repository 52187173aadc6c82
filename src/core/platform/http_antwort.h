#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkReply;

namespace korbly {

// Lets whoever started requests abort them: every request waiting with this object ends at once
// (with none) when abbrechen() is called, and one started afterwards ends before it is sent.
class AnfrageAbbruch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void abbrechen()
    {
        if (_abgebrochen)
            return;
        _abgebrochen = true;
        Q_EMIT abgebrochen();
    }
    bool istAbgebrochen() const { return _abgebrochen; }

Q_SIGNALS:
    void abgebrochen();

private:
    bool _abgebrochen = false;
};

// Waits for `reply` (taking it over: it is deleted afterwards) at most `zeitlimit`, from now until the
// last byte, and reads at most `maxBytes` of its body. Gives the body of a complete reply with status
// 200; none for anything else: a network error, another status, the time-out, or a body (announced
// or received) larger than `maxBytes`. Memory stays bounded while a long reply streams in. With
// `abbruch`, its abbrechen() aborts the request (none).
QCoro::Task<std::optional<QByteArray>> antwortMitStatus200(QNetworkReply* reply, std::chrono::milliseconds zeitlimit,
                                                           qint64 maxBytes, QPointer<AnfrageAbbruch> abbruch = {});

// The request address: the base address with `pfad` (starting with "/") appended to its path; a
// trailing "/" of the base does not double.
QUrl adresseMitPfad(const QUrl& basis, const QString& pfad);

} // namespace korbly
