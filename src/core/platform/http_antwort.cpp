#include "core/platform/http_antwort.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>
#include <utility>

namespace korbly {

namespace {

// How much of a reply Qt buffers before we read it; keeps memory bounded while a reply streams in.
constexpr qint64 lesePufferBytes = 64 * 1024;

struct LeseZustand
{
    QByteArray body;
    bool abgebrochen = false; // time-out or too large
};

} // namespace

QCoro::Task<std::optional<QByteArray>> antwortMitStatus200(QNetworkReply* reply, std::chrono::milliseconds zeitlimit,
                                                           qint64 maxBytes, QPointer<AnfrageAbbruch> abbruch)
{
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> besitz(reply, [](QNetworkReply* r) {
        r->disconnect();
        r->deleteLater();
    });
    reply->setReadBufferSize(lesePufferBytes);
    auto zustand = std::make_shared<LeseZustand>();

    const auto abbrechen = [reply, zustand] {
        zustand->abgebrochen = true;
        reply->abort();
    };
    // The timer belongs to the reply: aborting from its signal resumes this coroutine, which must not
    // destroy the timer that is still emitting.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, reply, abbrechen);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, abbrechen, maxBytes] {
        bool ok = false;
        const qint64 laenge = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && laenge > maxBytes)
            abbrechen();
    });
    // What has arrived so far, counted by the network stack itself: stops an endless reply even
    // while its data is still buffered below the reply.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [abbrechen, zustand, maxBytes](qint64 empfangen, qint64) {
                         if (!zustand->abgebrochen && empfangen > maxBytes)
                             abbrechen();
                     });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, zustand, abbrechen, maxBytes] {
        if (zustand->abgebrochen)
            return;
        zustand->body += reply->read(maxBytes + 1 - zustand->body.size());
        if (zustand->body.size() > maxBytes)
            abbrechen();
    });
    if (abbruch) {
        QObject::connect(abbruch, &AnfrageAbbruch::abgebrochen, reply, abbrechen);
        if (abbruch->istAbgebrochen())
            abbrechen();
    }
    timer->start(zeitlimit);

    co_await reply;

    timer->stop();
    if (zustand->abgebrochen || reply->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return std::nullopt;
    zustand->body += reply->read(maxBytes + 1 - zustand->body.size());
    if (zustand->body.size() > maxBytes)
        co_return std::nullopt;
    co_return std::move(zustand->body);
}

QUrl adresseMitPfad(const QUrl& basis, const QString& pfad)
{
    QUrl url = basis;
    QString basisPfad = basis.path();
    while (basisPfad.endsWith(u'/'))
        basisPfad.chop(1);
    url.setPath(basisPfad + pfad);
    return url;
}

} // namespace korbly
