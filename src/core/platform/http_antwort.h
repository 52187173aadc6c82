#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkReply;

namespace korbly {

// Waits for `reply` (taking it over: it is deleted afterwards) at most `zeitlimit`, from now until the
// last byte, and reads at most `maxBytes` of its body. Gives the body of a complete reply with status
// 200; none for anything else: a network error, another status, the time-out, or a body (announced
// or received) larger than `maxBytes`. Memory stays bounded while a long reply streams in.
QCoro::Task<std::optional<QByteArray>> antwortMitStatus200(QNetworkReply* reply, std::chrono::milliseconds zeitlimit,
                                                           qint64 maxBytes);

// The request address: the base address with `pfad` (starting with "/") appended to its path; a
// trailing "/" of the base does not double.
QUrl adresseMitPfad(const QUrl& basis, const QString& pfad);

} // namespace korbly
