#pragma once

#include "core/models/korbly_item.h"

#include <QByteArrayView>
#include <QList>

#include <optional>

namespace korbly {

// Reads a stored shopping list (a JSON array of article objects) straight into records, without
// building the JSON tree first — the same result as reading the tree and taking
// RavivavIvez::fromJson of every element. Records that break the reader rules are left out and set
// `fehlerhaft`; a text that is not JSON or not an array gives no records and sets `fehlerhaft`.
QList<RavivavIvez> leseArtikelListe(QByteArrayView utf8, bool& fehlerhaft);

// The two ways leseArtikelListe reads. The fast one takes only the exact compact text the program
// writes (none for anything else); the general one takes any JSON through the JSON library.
std::optional<QList<RavivavIvez>> leseArtikelListeSchnell(QByteArrayView utf8);
QList<RavivavIvez> leseArtikelListeAllgemein(QByteArrayView utf8, bool& fehlerhaft);

} // namespace korbly
