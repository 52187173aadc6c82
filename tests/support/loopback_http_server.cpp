/*
 * A minimal HTTP/1.1 server on the loopback interface for tests. Each accepted socket gets a
 * Verbindung entry that collects its bytes until one whole request (headers plus Content-Length
 * body) has arrived. The request is appended to _anfragen, handed to the current handler, and the
 * returned HttpAntwort is written back. The answer is either a fixed body followed by a close,
 * nothing at all, or a stream of 'a' bytes fed piece by piece from the event loop until stromBytes
 * are sent.
 */
#include "support/loopback_http_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace korbly::test {

namespace {

// The limit applies to both the buffered input and the announced Content-Length; going past it
// aborts the connection.
constexpr qint64 maxAnfrageBytes = 16 * 1024 * 1024;
constexpr qint64 stromStueck = 64 * 1024;
// Only top up a streamed answer while less than this waits in the socket's buffer.
constexpr qint64 stromPuffer = 256 * 1024;

// Unlisted codes get a generic phrase, so 418 is sent as "HTTP/1.1 418 Status".
QByteArray statusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

// The first header whose name matches without regard to case wins. An absent header and an empty
// value both give an empty array.
QByteArray HttpAnfrage::kopfzeile(const QByteArray& name) const
{
    for (const auto& [n, wert] : kopfzeilen) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return wert;
    }
    return {};
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent)
    , _server(new QTcpServer(this))
{
    // Every request gets a 404 until setHandler or antworteImmer replaces this handler.
    _handler = [](const HttpAnfrage&) {
        HttpAntwort antwort;
        antwort.status = 404;
        return antwort;
    };
    connect(_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::neueVerbindung);
    // Port 0 lets the system pick a free port, which basisUrl reads back. If listening fails,
    // laeuft returns false.
    _server->listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Cutting the signals from this before abort keeps the disconnected handler from removing map
    // entries while the loop walks them.
    for (auto it = _verbindungen.keyBegin(); it != _verbindungen.keyEnd(); ++it) {
        (*it)->disconnect(this);
        (*it)->abort();
    }
}

bool LoopbackHttpServer::laeuft() const
{
    return _server->isListening();
}

QUrl LoopbackHttpServer::basisUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(_server->serverPort());
    return url;
}

void LoopbackHttpServer::setHandler(Handler handler)
{
    _handler = std::move(handler);
}

void LoopbackHttpServer::antworteImmer(HttpAntwort antwort)
{
    _handler = [antwort](const HttpAnfrage&) { return antwort; };
}

void LoopbackHttpServer::neueVerbindung()
{
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        // Sockets are children of the server, so any still open are deleted along with it.
        socket->setParent(this);
        _verbindungen.insert(socket, Verbindung{});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { lesen(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _verbindungen.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::lesen(QTcpSocket* socket)
{
    auto it = _verbindungen.find(socket);
    if (it == _verbindungen.end())
        return;
    Verbindung& v = *it;
    v.eingang += socket->readAll();
    // Once a connection has been answered, later bytes are still drained but ignored: one request
    // per connection.
    if (v.beantwortet)
        return;
    if (v.eingang.size() > maxAnfrageBytes) {
        socket->abort();
        return;
    }

    const qsizetype kopfEnde = v.eingang.indexOf("\r\n\r\n");
    if (kopfEnde < 0)
        return;
    // Splitting on '\n' and trimming removes the '\r' of each line.
    const QList<QByteArray> zeilen = v.eingang.left(kopfEnde).split('\n');
    // For "GET /x?a=1 HTTP/1.1", ziel is "/x?a=1", pfad is "/x" and query is "a=1". Any other
    // number of parts aborts.
    const QList<QByteArray> anfrageZeile = zeilen.value(0).trimmed().split(' ');
    if (anfrageZeile.size() != 3) {
        socket->abort();
        return;
    }

    HttpAnfrage anfrage;
    anfrage.methode = anfrageZeile[0];
    anfrage.ziel = anfrageZeile[1];
    const qsizetype frage = anfrage.ziel.indexOf('?');
    anfrage.pfad = frage < 0 ? anfrage.ziel : anfrage.ziel.left(frage);
    anfrage.query = frage < 0 ? QByteArray() : anfrage.ziel.mid(frage + 1);
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        const QByteArray zeile = zeilen[i].trimmed();
        const qsizetype doppelpunkt = zeile.indexOf(':');
        // Lines with no colon, or with one at the start, are skipped.
        if (doppelpunkt > 0)
            anfrage.kopfzeilen.append({zeile.left(doppelpunkt).trimmed(), zeile.mid(doppelpunkt + 1).trimmed()});
    }

    bool ok = true;
    const QByteArray laengeText = anfrage.kopfzeile("Content-Length");
    // A missing Content-Length means an empty body. Text that does not parse as a number, or a
    // negative value, aborts.
    const qint64 laenge = laengeText.isEmpty() ? 0 : laengeText.toLongLong(&ok);
    if (!ok || laenge < 0 || laenge > maxAnfrageBytes) {
        socket->abort();
        return;
    }
    const qint64 bodyAnfang = kopfEnde + 4;
    // Bytes beyond the announced length are not part of the body.
    if (v.eingang.size() - bodyAnfang < laenge)
        return; // the body is still coming
    anfrage.body = v.eingang.mid(bodyAnfang, laenge);
    v.beantwortet = true;

    _anfragen.append(anfrage);
    antworten(socket, _handler(_anfragen.constLast()));
}

void LoopbackHttpServer::antworten(QTcpSocket* socket, const HttpAntwort& antwort)
{
    // A silent answer leaves the connection open, so the client waits until its own timeout.
    if (antwort.schweigen)
        return;
    QByteArray kopf = "HTTP/1.1 " + QByteArray::number(antwort.status) + ' ' + statusText(antwort.status) + "\r\n";
    kopf += "Content-Type: " + antwort.contentType + "\r\n";
    kopf += "Connection: close\r\n";
    // A streamed answer has no Content-Length; its end is marked by closing the connection.
    if (antwort.stromBytes > 0) {
        kopf += "\r\n";
        socket->write(kopf);
        _verbindungen[socket].stromRest = antwort.stromBytes;
        stromWeiter(socket);
        return;
    }
    kopf += "Content-Length: " + QByteArray::number(antwort.body.size()) + "\r\n\r\n";
    socket->write(kopf + antwort.body);
    socket->disconnectFromHost();
}

void LoopbackHttpServer::stromWeiter(QTcpSocket* socket)
{
    auto it = _verbindungen.find(socket);
    if (it == _verbindungen.end() || it->stromRest <= 0)
        return;
    // A client that closed the connection ends the stream.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    // One piece per turn of the event loop, and only while little is queued: the client is served
    // by the same thread and gets its turn in between.
    if (socket->bytesToWrite() < stromPuffer) {
        // For stromBytes 150000, the pieces are 65536, 65536 and 18928, then the connection is
        // closed.
        const qint64 stueck = std::min(stromStueck, it->stromRest);
        // A short write ends the stream without scheduling another turn.
        if (socket->write(QByteArray(stueck, 'a')) != stueck)
            return;
        it->stromRest -= stueck;
        _gestreamteBytes += stueck;
    }
    if (it->stromRest <= 0) {
        socket->disconnectFromHost();
        return;
    }
    // Using the socket as the context drops the call if the socket has been deleted in the
    // meantime.
    QTimer::singleShot(0, socket, [this, socket] { stromWeiter(socket); });
}

} // namespace korbly::test
