// Reading a web service's reply (status, announced length, body arriving in pieces, a network error
// at the end), checked against what the reader promises: the body of a complete reply with status
// 200 that is not larger than the limit, announced or received; none for anything else.
//
// The input: byte 0 the status (200, 404, none, 301, 500, 200, 200, 200 by its value modulo 8),
// byte 1 flags (1: a Content-Length header, 2: a network error at the end, 4: progress reported
// before the data), byte 2 the limit in units of 4 bytes, byte 3 the announced length in units of
// 4 bytes, byte 4 the size of the pieces (modulo 64, plus 1); the rest is the body.

#include "fuzz_hilfen.h"

#include "core/platform/http_antwort.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <chrono>
#include <cstring>

using namespace korbly;

namespace {

// A reply whose events the fuzzer drives one by one.
class GesteuerteAntwort : public QNetworkReply
{
public:
    GesteuerteAntwort() { QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    void abort() override
    {
        if (isFinished())
            return;
        fehler(QNetworkReply::OperationCanceledError);
    }
    qint64 bytesAvailable() const override { return _puffer.size() + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

    void kopf(int status, std::optional<qint64> laenge)
    {
        if (status != 0)
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        if (laenge)
            setHeader(QNetworkRequest::ContentLengthHeader, *laenge);
        Q_EMIT metaDataChanged();
    }
    void daten(const QByteArray& stueck, bool fortschrittZuerst)
    {
        _puffer += stueck;
        _empfangen += stueck.size();
        if (fortschrittZuerst)
            Q_EMIT downloadProgress(_empfangen, -1);
        if (!isFinished())
            Q_EMIT readyRead();
        if (!fortschrittZuerst && !isFinished())
            Q_EMIT downloadProgress(_empfangen, -1);
    }
    void fehler(QNetworkReply::NetworkError code)
    {
        setError(code, QStringLiteral("gesteuert"));
        Q_EMIT errorOccurred(code);
        ende();
    }
    void ende()
    {
        if (isFinished())
            return;
        setFinished(true);
        Q_EMIT finished();
    }

protected:
    qint64 readData(char* ziel, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, _puffer.size());
        if (n > 0)
            std::memcpy(ziel, _puffer.constData(), static_cast<size_t>(n));
        _puffer.remove(0, n);
        return n;
    }

private:
    QByteArray _puffer;
    qint64 _empfangen = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    fuzz::einrichten();
    if (groesse < 5)
        return 0;
    static const int statusWerte[] = {200, 404, 0, 301, 500, 200, 200, 200};
    const int status = statusWerte[daten[0] % 8];
    const bool mitLaenge = daten[1] & 1;
    const bool netzFehler = daten[1] & 2;
    const bool fortschrittZuerst = daten[1] & 4;
    const qint64 grenze = qint64(daten[2]) * 4;
    const qint64 angekuendigt = qint64(daten[3]) * 4;
    const qsizetype stueckGroesse = daten[4] % 64 + 1;
    const QByteArray body = fuzz::eingabe(daten + 5, groesse - 5);

    auto* antwort = new GesteuerteAntwort;
    QPointer<GesteuerteAntwort> lebt(antwort);
    auto aufgabe = antwortMitStatus200(antwort, std::chrono::hours(1), grenze);
    if (lebt && !antwort->isFinished())
        antwort->kopf(status, mitLaenge ? std::optional(angekuendigt) : std::nullopt);
    for (qsizetype pos = 0; pos < body.size() && lebt && !antwort->isFinished(); pos += stueckGroesse)
        antwort->daten(body.mid(pos, stueckGroesse), fortschrittZuerst);
    if (lebt && !antwort->isFinished()) {
        if (netzFehler)
            antwort->fehler(QNetworkReply::RemoteHostClosedError);
        else
            antwort->ende();
    }
    const std::optional<QByteArray> ergebnis = QCoro::waitFor(std::move(aufgabe));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (lebt)
        fuzz::abweichung("the reply is not deleted after reading", body);

    const bool erwartet = !netzFehler && status == 200 && !(mitLaenge && angekuendigt > grenze) && body.size() <= grenze;
    if (ergebnis.has_value() != erwartet)
        fuzz::abweichung(erwartet ? "a complete reply within the limit is refused" : "a reply that must fail is taken",
                         body, QStringLiteral("status %1, limit %2").arg(status).arg(grenze));
    if (ergebnis && *ergebnis != body)
        fuzz::abweichung("the body read differs from the body sent", body, QString::fromLatin1(ergebnis->toHex()));
    return 0;
}
