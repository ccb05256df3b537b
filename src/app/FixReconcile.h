#pragma once
// After a Fix, the list is read back, not guessed: a listed row whose item no longer exists
// (a value below a key the Fix removed, the same item listed under a name the folding did not
// join) leaves the list too.

#include <string>
#include <vector>

#include "app/ResultListModel.h"

namespace tq {

// The listed rows whose key or value no longer exists. Only rows at or below one of
// fixedKeys (the exact keys of the rows the Fix dealt with) are read: what a Fix changes
// lies there.
std::vector<const TListItemEx*> ListedRowsNowGone(const TResultListModel& model,
                                                  const std::vector<std::string>& fixedKeys);

} // namespace tq
