#pragma once

#include "core/platform/sprache/grammatik.h"

namespace korbly {

class KorblyPageState;

// The names a person may say, from the main page's data: the standard products (the built-in table
// and every category's products), the category names and the names of the articles on the shown
// list, each once, in the recognition language (German: the stored names; English: the names as the
// interface shows them in English).
GrammatikQuellen grammatikQuellen(const KorblyPageState& state, ErkennungsSprache sprache);

} // namespace korbly
