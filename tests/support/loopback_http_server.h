#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace korbly::test {

// One request as the loopback server received it.
struct HttpAnfrage
{
    QByteArray methode;
    QByteArray ziel;  // the request target as sent: path and query, still percent-encoded
    QByteArray pfad;  // the target up to "?"
    QByteArray query; // the target after "?", still percent-encoded
    QList<std::pair<QByteArray, QByteArray>> kopfzeilen;
    QByteArray body;

    // The value of the first header of that name (any case); empty when there is none.
    QByteArray kopfzeile(const QByteArray& name) const;
};

// What the loopback server answers to one request.
struct HttpAntwort
{
    int status = 200;
    QByteArray contentType = QByteArrayLiteral("application/json");
    QByteArray body;
    // Keep the connection open and never answer (for time-outs).
    bool schweigen = false;
    // When > 0: after the status line send this many filler bytes in pieces, without a length,
    // closing the connection at the end (for replies that are too long; `body` is not used).
    qint64 stromBytes = 0;
};

// A small HTTP/1.1 server on 127.0.0.1 with a free port, standing in for a web service. It records
// every request and answers through a handler; each answer closes its connection.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<HttpAntwort(const HttpAnfrage&)>;

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    bool laeuft() const;
    // http://127.0.0.1:<port>
    QUrl basisUrl() const;

    // Answers every request through `handler` (default: 404 with an empty body).
    void setHandler(Handler handler);
    // Answers every request with `antwort`.
    void antworteImmer(HttpAntwort antwort);

    const QList<HttpAnfrage>& anfragen() const { return _anfragen; }
    void anfragenLeeren() { _anfragen.clear(); }

    // How many filler bytes of streamed answers were handed to the sockets so far.
    qint64 gestreamteBytes() const { return _gestreamteBytes; }

private:
    struct Verbindung
    {
        QByteArray eingang;
        bool beantwortet = false;
        qint64 stromRest = 0;
    };

    void neueVerbindung();
    void lesen(QTcpSocket* socket);
    void antworten(QTcpSocket* socket, const HttpAntwort& antwort);
    void stromWeiter(QTcpSocket* socket);

    QTcpServer* _server;
    Handler _handler;
    QList<HttpAnfrage> _anfragen;
    QHash<QTcpSocket*, Verbindung> _verbindungen;
    qint64 _gestreamteBytes = 0;
};

} // namespace korbly::test
