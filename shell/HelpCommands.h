// The help commands without a window: where the installation's help document is, what the
// designer is told when there is none or it cannot be opened, and the text the context help
// shows for a command or pane (the status-bar prompt of its string-table entry).
#pragma once

#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Messages of the help commands (string-table ids).
constexpr UINT IDS_HELP_NOT_INSTALLED = 45270; // no help document is installed
constexpr UINT IDS_HELP_NOT_OPENED = 45271;    // %1: the document that could not be opened

// The names the help document may have in the program folder, first to last: the program's
// name with the help extension, then with the extensions of the documents a Linux desktop opens
// with its own viewer.
QStringList HelpDocumentNames(const QString& programName);
// The first of those names that is a regular file in the program folder (its whole path); empty
// when the installation has none.
QString FindHelpDocument(const QString& programFolder, const QString& programName);

enum class HelpOpen
{
    Opened,
    NotInstalled,
    NotOpened, // the desktop refused the document
};

// Hands the help document to the desktop's viewer through opener (a local-file URL, never a
// command line). path receives the document's path when there is one.
using UrlOpener = std::function<bool(const QUrl& url)>;
HelpOpen OpenHelpDocument(const QString& programFolder, const QString& programName, const UrlOpener& opener,
                          QString* path = nullptr);
// The opener the help commands use: the desktop's (QDesktopServices), or a stand-in (tests; an
// empty one puts the desktop's back).
void SetHelpUrlOpener(UrlOpener opener);
const UrlOpener& HelpUrlOpener();
// The message for a help document that is missing or was refused; empty for Opened.
QString HelpOpenMessage(HelpOpen result, const QString& path);

// What the context help shows for a command or pane id: the status-bar part of its prompt
// string (the part before the line break), or the whole string without one; empty when the
// table has no text for the id.
QString ContextHelpText(UINT id);
