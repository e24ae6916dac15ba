// The label of a command-set tab of the chain editor: whatever the user types as a tab's new
// name becomes "<tab>:<CY label>-<k>" for the first digit k (1..CY count) in the text, the CY row
// the command set uses, or "<tab>:NC" when the text names none.
#pragma once

#include <QString>

// tab is 0-based; digits are the ASCII digits 1 to 9 (0 never names a row).
QString MakeCommandSetLabel(int tab, const QString& typed, const QString& cyLabel, unsigned cyCount);
