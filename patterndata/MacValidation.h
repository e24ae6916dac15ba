// The validation report of a machine parameter block: the findings of the machine-type, rubber
// and valve checks turned into one text, a line per finding. The editor saves a block only when
// its report is empty; warnings stop a save as errors do.
#pragma once

#include "patterndata/MachineParams.h"

#include <QString>

#include <vector>

// "警告" for a warning, "错误" for an error, empty for any other severity.
QString GetCheckSeverityText(BYTE severity);
// The field's name, a tab and the detail; empty for code 0, flags 0 or a code without a name.
QString GetCheckMessage(const tag_CHECK_CODE& finding);
// Severity text, "  :  " and message ("unknown" / "Unknown error" standing in for an empty
// half); empty for flags 0.
QString FormatCheckItem(const tag_CHECK_CODE& finding);
// The non-empty lines of the findings in list order, joined by line feeds.
QString FormatCheckList(const std::vector<tag_CHECK_CODE>& findings);
// The texts of the machine-type, rubber and valve checks, in that order, joined by line feeds;
// empty when the block may be saved.
QString BuildCheckReport(const MachineParamBlock& block);
