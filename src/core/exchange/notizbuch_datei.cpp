/*
 * Reads notebook files from bytes or from disk, writes them, and proposes safe file names for
 * them. leseNotizbuchDatei reads at most one byte past the size limit and passes the bytes to
 * leseNotizbuchJson. That function refuses, in this order, input that is too large, nested too
 * deeply, not valid JSON or not an object, before Notizbuch::fromJson. Writing goes through
 * QSaveFile, so the target is replaced only by complete content. Every failure reports its reason
 * through the optional fehler pointer by way of fehlschlag.
 */
#include "core/exchange/notizbuch_datei.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace korbly {

namespace {

// Writes the reason only when a target is given, and always returns false so callers can return
// its result directly.
bool fehlschlag(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
    return false;
}

// The deepest nesting of arrays and objects, outside strings; stops counting past `grenze`.
int verschachtelung(QByteArrayView utf8, int grenze)
{
    // Brackets inside strings, escaped quotes included, are not counted; e.g. [{"a":"]"}] gives 2.
    int tiefe = 0;
    int tiefste = 0;
    bool imText = false;
    bool escape = false;
    for (const char c : utf8) {
        if (imText) {
            if (escape)
                escape = false;
            else if (c == '\\')
                escape = true;
            else if (c == '"')
                imText = false;
            continue;
        }
        if (c == '"') {
            imText = true;
        } else if (c == '[' || c == '{') {
            tiefste = std::max(tiefste, ++tiefe);
            // Returns as soon as the limit is passed, without scanning the rest of the input.
            if (tiefste > grenze)
                return tiefste;
        } else if (c == ']' || c == '}') {
            --tiefe;
        }
    }
    return tiefste;
}

} // namespace

std::optional<Notizbuch> leseNotizbuchJson(QByteArrayView utf8, QString* fehler)
{
    if (utf8.size() > maxNotizbuchDateiBytes) {
        // The message shows the limit in MiB, here 10.
        fehlschlag(fehler, QStringLiteral("Die Datei ist größer als %1 MiB").arg(maxNotizbuchDateiBytes / (1024 * 1024)));
        return std::nullopt;
    }
    // The depth is checked before parsing, so the parser never sees deeply nested input.
    if (verschachtelung(utf8, maxNotizbuchTiefe) > maxNotizbuchTiefe) {
        fehlschlag(fehler, QStringLiteral("Die Datei ist zu tief verschachtelt"));
        return std::nullopt;
    }
    // Without exceptions, invalid JSON yields a discarded value instead of throwing.
    Json j = Json::parse(utf8.begin(), utf8.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        fehlschlag(fehler, QStringLiteral("Die Datei ist kein gültiges JSON"));
        return std::nullopt;
    }
    if (!j.is_object()) {
        fehlschlag(fehler, QStringLiteral("Die Datei enthält kein Notizbuch-Objekt"));
        return std::nullopt;
    }
    QString grund;
    auto buch = Notizbuch::fromJson(j, &grund);
    if (!buch)
        fehlschlag(fehler, grund.isEmpty() ? QStringLiteral("Die Datei enthält kein Notizbuch") : grund);
    return buch;
}

std::optional<Notizbuch> leseNotizbuchDatei(const QString& pfad, QString* fehler)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) {
        fehlschlag(fehler, datei.errorString());
        return std::nullopt;
    }
    // Read one byte more than allowed: a file that grows while it is read is refused too.
    const QByteArray inhalt = datei.read(maxNotizbuchDateiBytes + 1);
    if (datei.error() != QFileDevice::NoError) {
        fehlschlag(fehler, datei.errorString());
        return std::nullopt;
    }
    // A file one byte over the limit is refused by the size check in leseNotizbuchJson.
    return leseNotizbuchJson(inhalt, fehler);
}

bool schreibeNotizbuchDatei(const QString& pfad, const Notizbuch& notizbuch, QString* fehler)
{
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly))
        return fehlschlag(fehler, datei.errorString());
    const QByteArray inhalt = notizbuch.toJsonString().toUtf8();
    // A short write cancels the save, so commit is never reached and the old file stays.
    if (datei.write(inhalt) != inhalt.size()) {
        const QString grund = datei.errorString();
        datei.cancelWriting();
        return fehlschlag(fehler, grund);
    }
    // commit replaces the target only now; on failure the earlier file stays as it was.
    if (!datei.commit())
        return fehlschlag(fehler, datei.errorString());
    return true;
}

QString notizbuchDateiName(const QString& name)
{
    static const QString verboten = QStringLiteral("/\\:*?\"<>|");
    QString s;
    s.reserve(name.size());
    for (const QChar c : name) {
        const bool steuerzeichen = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
                                   || c.category() == QChar::Separator_Line
                                   || c.category() == QChar::Separator_Paragraph;
        s.append(steuerzeichen || verboten.contains(c) ? QChar(u'_') : c);
    }
    // E.g. "a..b" becomes "a_b".
    while (s.contains(QStringLiteral("..")))
        s.replace(QStringLiteral(".."), QStringLiteral("_"));
    s = s.trimmed();
    while (s.startsWith(u'.'))
        s.remove(0, 1);
    s = s.left(100);
    // The cut counts UTF-16 units; a high surrogate left at the end would be half a pair and is
    // dropped.
    if (!s.isEmpty() && s.back().isHighSurrogate())
        s.chop(1);
    while (s.endsWith(u'.') || s.endsWith(u' '))
        s.chop(1);
    // E.g. an empty or blank name gives "Notizbuch.json".
    if (s.isEmpty())
        s = QStringLiteral("Notizbuch");
    return s + QStringLiteral(".json");
}

} // namespace korbly
