// File types by extension, and the filter texts of the pattern file dialogs.
#pragma once

#include <QString>
#include <QStringList>

// The file-type codes: the index of the extension in FileTypeExtensions.
enum FileTypeCode : int {
    kFileTypeDAT = 0,
    kFileTypeDAP = 1,
    kFileTypeDAQ = 2,
    kFileTypeLIA = 3,
    kFileTypeDON = 4,
    kFileTypeSEL = 5,
    kFileTypeJIQ = 6,
    kFileTypeGON = 7,
    kFileTypeLIA2 = 8, // repeats LIA: a lookup never yields it
    kFileTypeCAS = 9,
    kFileTypeRST = 10,
    kFileTypeWMF = 11,
    kFileTypePAT = 12,
    kFileTypePAS = 13,
    kFileTypeCOL = 14,
    kFileTypeCAM = 15,
    kFileTypeMAC = 16,
    kFileTypeHLY = 17,
    kFileTypeTMP = 18,
    kFileTypeCAT = 19,
    kFileTypeMOD = 20,
    kFileTypeSET = 21,
    kFileTypeACT = 22,
    kFileTypeTSA = 23,
    kFileTypeMTR = 24,
    kFileTypeSTP = 25,
    kFileTypeHMY = 26,
    kFileTypeUnknown = 27, // the extension is not in the table
};

constexpr int kFileTypeCount = 27;

// The extensions of the file-type codes 0 to 26, compared without regard to case.
inline constexpr const char* FileTypeExtensions[kFileTypeCount] = {
    "DAT", "DAP", "DAQ", "LIA", "DON", "SEL", "JIQ", "GON", "LIA", "CAS", "RST", "WMF", "PAT", "PAS",
    "COL", "CAM", "MAC", "HLY", "TMP", "CAT", "MOD", "SET", "ACT", "TSA", "MTR", "STP", "HMY",
};

// The code of the text after the last '.' of a path or extension (the whole text when it has
// none); the first equal entry wins, kFileTypeUnknown when none is equal.
int GetFileTypeFromPath(const QString& path);

// Filter texts in the dialogs' "name|patterns|...||" form. Each entry gives the text after its
// last '.' (the whole entry when it has none), upper-cased; entries whose extension is empty are
// skipped, and an empty list gives an empty text.

// "*.A;*.B" for the entries a, b.
QString MakeFilterPatterns(const QStringList& extensions);
// "(*.A;*.B)|*.A;*.B||".
QString MakeCombinedFilter(const QStringList& extensions);
// The name of a file type's filter entry, with the extension in place of %1.
inline constexpr unsigned kIdsFilesOfType = 61492;
// "A files(*.A)|*.A|B files(*.B)|*.B||", the names in the interface language.
QString MakeSeparateFilters(const QStringList& extensions);
// Replaces the list with the extensions patterns can be imported from; returns their number.
int GetImportExtensions(QStringList& extensions);
