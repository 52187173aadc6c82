#pragma once

#include "core/models/json.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <optional>

namespace korbly {

// One name of the stored name history: a name a person put on a list (by typing, choosing or
// speaking it), its own translations and category as last given, how often it was added, and the
// day it was added last.
struct NamensVerlaufEintrag
{
    QString name;
    std::optional<QMap<QString, QString>> nameTranslations;
    std::optional<QString> kategorie;
    qint64 anzahl = 1;
    std::optional<QDate> zuletzt;

    // {"name", "nameTranslations", "kategorie", "anzahl", "zuletzt"}; absent values are null, the
    // day is an ISO date ("2026-12-16").
    Json toJson() const;
    // None (with the reason in `fehler`) for a record that is no object, has no name with a letter or
    // digit, a count below 1, a day that is no date, or a value of the wrong type. A missing count
    // is 1.
    static std::optional<NamensVerlaufEintrag> fromJson(const Json& obj, QString* fehler = nullptr);

    bool operator==(const NamensVerlaufEintrag&) const = default;
};

} // namespace korbly
