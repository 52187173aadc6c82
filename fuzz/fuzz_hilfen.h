#pragma once

// Shared parts of the fuzz targets: the process set-up, the report of a disagreement, and the checks
// every reader of stored records must pass.

#include "core/models/json.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace korbly::fuzz {

// Once per process (later calls do nothing): a Qt application object, a private home folder, and
// local time in a zone with summer time (Europe/Berlin), so date conversions meet gaps and overlaps.
void einrichten();

// The folder of this process's private home (for stores and other files of a target).
QString privaterOrdner();

inline QByteArray eingabe(const std::uint8_t* daten, std::size_t groesse)
{
    return QByteArray(reinterpret_cast<const char*>(daten), static_cast<qsizetype>(groesse));
}

// Prints what disagreed (and the input that made it) and aborts: libFuzzer then keeps the input as
// a crash.
[[noreturn]] void abweichung(const char* was, const QByteArray& text, const QString& einzelheiten = {});

// The ordinary reader of a stored list of records, as the program reads supermarkets, categories
// and notebooks: the JSON library's tree, then T::fromJson of every element. Records that fail are
// left out and set `fehlerhaft`; a text that is not a JSON array gives none and sets it.
template<typename T>
QList<T> leseUeberBaum(const QByteArray& utf8, bool& fehlerhaft)
{
    fehlerhaft = false;
    QList<T> liste;
    const auto json = parseJson(utf8);
    if (!json || !json->is_array()) {
        fehlerhaft = true;
        return liste;
    }
    for (const Json& element : *json) {
        if (auto record = T::fromJson(element))
            liste.append(std::move(*record));
        else
            fehlerhaft = true;
    }
    return liste;
}

// What the program writes for a record it has read, it must read again as the same record at the
// next start (written text, read again, written again: the same text).
template<typename T>
void pruefeRundreise(const T& record, const QByteArray& text)
{
    const QString geschrieben = dumpJson(record.toJson());
    QString fehler;
    const auto json = parseJson(geschrieben);
    if (!json)
        abweichung("the written record is not JSON", text, geschrieben);
    const auto wieder = T::fromJson(*json, &fehler);
    if (!wieder)
        abweichung("the written record cannot be read again", text, geschrieben + QStringLiteral("\n") + fehler);
    const QString nochmal = dumpJson(wieder->toJson());
    if (nochmal != geschrieben)
        abweichung("the record read again differs", text, geschrieben + QStringLiteral("\n") + nochmal);
}

// The whole check of a stored list of records: read it (the input is the stored text) and write
// every record read back.
template<typename T>
int pruefeDatensatzListe(const std::uint8_t* daten, std::size_t groesse)
{
    einrichten();
    const QByteArray text = eingabe(daten, groesse);
    bool fehlerhaft = false;
    // The store hands the value over as a text (invalid UTF-8 already replaced).
    for (const T& record : leseUeberBaum<T>(QString::fromUtf8(text).toUtf8(), fehlerhaft))
        pruefeRundreise(record, text);
    return 0;
}

} // namespace korbly::fuzz
